#pragma once
// Runs of text drawn by the page's own canvas text, white on nothing, read back as coverage.
// Every family the game names is drawn in the font the page bundles (Liberation Sans, metric
// compatible with the sans serif the HUD was laid out for), as the desktop falls back to it when
// the named family is missing. The page loads that font before the game starts, so the first
// frame's text is already in it.
#include "platform/web/CoverageText.h"

#include <string>

namespace yr::web {

inline constexpr const char* kBundledFontFamily = "Liberation Sans";

class CanvasGlyphRasterizer final : public IGlyphRasterizer {
public:
    [[nodiscard]] TAlphaMask Render(std::string_view family, double pixelSize, std::string_view text) override;
};

} // namespace yr::web
