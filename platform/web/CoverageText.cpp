#include "platform/web/CoverageText.h"

#include "platform/Errors.h"

#include <algorithm>

namespace yr::web {
namespace {

// An RGB565 pixel spread over 32 bits as 00000GGGGGG00000RRRRR000000BBBBB, so that each channel
// has room above it for a multiply by a 5-bit alpha and all three blend in one go.
constexpr std::uint32_t kSpreadMask = 0x07E0F81F;
constexpr std::uint32_t Spread(std::uint16_t p) { return (p | (std::uint32_t{p} << 16)) & kSpreadMask; }
constexpr std::uint16_t Gather(std::uint32_t x) { return static_cast<std::uint16_t>((x & 0xFFFF) | (x >> 16)); }

// Coverage 0..255 as 0..32, so that full coverage gives exactly the font's colour.
constexpr std::uint32_t Alpha32(std::uint32_t a) { return (a + (a >> 7) + 4) >> 3; }

constexpr std::uint16_t Blend565(std::uint32_t over, std::uint16_t under, std::uint32_t alpha32) {
    const std::uint32_t u = Spread(under);
    return Gather((u + (((over - u) * alpha32) >> 5)) & kSpreadMask);
}

std::string RunKey(const TFont& font, std::string_view text) {
    std::string key = font.Name;
    key += '\0';
    key += std::to_string(font.Size);
    key += '\0';
    key += text;
    return key;
}

} // namespace

const CoverageTextRenderer::TRun& CoverageTextRenderer::Run(const TFont& font, std::string_view text) {
    std::string key = RunKey(font, text);
    if (const auto it = runs_.find(key); it != runs_.end()) {
        order_.splice(order_.begin(), order_, it->second.Age);
        return it->second;
    }
    TAlphaMask mask = rasterizer_.Render(font.Name, PixelsForPoints(font.Size), text);
    if (mask.W < 0 || mask.H < 0 ||
        mask.Alpha.size() != static_cast<std::size_t>(mask.W) * static_cast<std::size_t>(mask.H))
        throw EPlatformError("cannot draw text: the rendered run has the wrong size");
    TRun run{std::move(mask), {}, {}};
    for (std::int32_t row = 0; row < run.Mask.H; ++row) {
        const std::uint8_t* alpha = run.Mask.Alpha.data() + static_cast<std::size_t>(row) * run.Mask.W;
        for (std::int32_t col = 0; col < run.Mask.W;) {
            if (alpha[col] == 0) {
                ++col;
                continue;
            }
            TSpan span{row, col, col};
            while (col < run.Mask.W && alpha[col] != 0) ++col;
            span.Right = col;
            run.Spans.push_back(span);
        }
    }
    if (runs_.size() >= cacheSize_) {
        runs_.erase(order_.back());
        order_.pop_back();
    }
    order_.push_front(key);
    run.Age = order_.begin();
    return runs_.emplace(std::move(key), std::move(run)).first->second;
}

void CoverageTextRenderer::TextOut(TSurface& surface, std::int32_t x, std::int32_t y, std::string_view text,
                                   const TFont& font) {
    if (text.empty() || font.Size <= 0) return;
    const TRun& run = Run(font, text);
    const std::uint32_t over = Spread(ToRgb565(font.Color));
    for (const TSpan& span : run.Spans) {
        const std::int32_t row = y + span.Row;
        if (row < 0 || row >= surface.Height()) continue;
        const std::int32_t left = std::max(x + span.Left, 0);
        const std::int32_t right = std::min(x + span.Right, surface.Width());
        if (left >= right) continue;
        const std::uint8_t* alpha =
            run.Mask.Alpha.data() + static_cast<std::size_t>(span.Row) * run.Mask.W + (left - x);
        std::uint16_t* pixel = surface.Row(row);
        for (std::int32_t col = left; col < right; ++col, ++alpha)
            pixel[col] = Blend565(over, pixel[col], Alpha32(*alpha));
    }
}

} // namespace yr::web
