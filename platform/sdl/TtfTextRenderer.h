#pragma once
// Text drawn with TrueType fonts through SDL_ttf, alpha-blended onto the 16-bit surface with no
// box behind it. It needs no window, so headless runs and tests draw real text too.
#include "platform/Surface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace yr::sdl {

class TtfTextRenderer final : public ITextRenderer {
public:
    // `family` is the font the game asks for first; it is looked up now, so a machine with no
    // usable font fails at start-up with an EPlatformError that says what to install.
    explicit TtfTextRenderer(const std::string& family = "Ariel");
    // As above, with Liberation Sans looked for first at `packagedSansFile` rather than where
    // fonts-liberation puts it.
    TtfTextRenderer(const std::string& family, std::string packagedSansFile);
    ~TtfTextRenderer() override;
    TtfTextRenderer(const TtfTextRenderer&) = delete;
    TtfTextRenderer& operator=(const TtfTextRenderer&) = delete;

    void TextOut(TSurface& surface, std::int32_t x, std::int32_t y, std::string_view text,
                 const TFont& font) override;

    // The font file text in `family` is drawn with (after any fallback).
    [[nodiscard]] std::string FontFileFor(const std::string& family);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace yr::sdl
