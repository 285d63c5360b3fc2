#pragma once
// Text drawn from coverage masks. A rasterizer (in the browser, the page's canvas) turns a run of
// text into one byte of coverage a pixel; the renderer keeps the runs it drew last and blends
// them onto the 16-bit surface in the font's colour (TextBlend.h). The HUD writes the same few
// texts every tick, so after the first frame nearly every run comes from the cache and the page
// is asked for nothing.
#include "platform/Surface.h"
#include "platform/TextBlend.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

namespace yr::web {

// Point sizes are taken at 96 pixels per inch, the desktop convention the HUD was laid out for.
[[nodiscard]] constexpr double PixelsForPoints(std::int32_t points) { return points * 96.0 / 72.0; }

class IGlyphRasterizer {
public:
    virtual ~IGlyphRasterizer() = default;
    // `text` is UTF-8. Raises EPlatformError when the text cannot be drawn.
    [[nodiscard]] virtual TAlphaMask Render(std::string_view family, double pixelSize, std::string_view text) = 0;
};

class CoverageTextRenderer final : public ITextRenderer {
public:
    explicit CoverageTextRenderer(IGlyphRasterizer& rasterizer, std::size_t cacheSize = 64)
        : rasterizer_(rasterizer), cacheSize_(cacheSize == 0 ? 1 : cacheSize) {}

    void TextOut(TSurface& surface, std::int32_t x, std::int32_t y, std::string_view text,
                 const TFont& font) override;

    [[nodiscard]] std::size_t CachedRuns() const { return runs_.size(); }

private:
    struct TRun {
        TTextRun Text;
        std::list<std::string>::iterator Age;
    };

    const TTextRun& Run(const TFont& font, std::string_view text);

    IGlyphRasterizer& rasterizer_;
    std::size_t cacheSize_;
    std::list<std::string> order_; // keys, most recently used first
    std::unordered_map<std::string, TRun> runs_;
};

} // namespace yr::web
