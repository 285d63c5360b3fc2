#include "platform/TextBlend.h"

#include "platform/Errors.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace yr {
namespace {

// An RGB565 pixel spread over 32 bits as 00000GGGGGG00000RRRRR000000BBBBB, so that each channel
// has room above it for a multiply by a 5-bit alpha and all three blend in one go.
constexpr std::uint32_t kSpreadMask = 0x07E0F81F;
constexpr std::uint32_t Spread(std::uint16_t p) { return (p | (std::uint32_t{p} << 16)) & kSpreadMask; }
constexpr std::uint16_t Gather(std::uint32_t x) { return static_cast<std::uint16_t>((x & 0xFFFF) | (x >> 16)); }

// Coverage 0..255 as 0..32, so that full coverage gives exactly the font's colour.
constexpr std::uint32_t Alpha32(std::uint32_t a) { return (a + (a >> 7) + 4) >> 3; }

// `over` (spread) across `under` by alpha32 / 32, in the surface's own 16 bits.
constexpr std::uint16_t Blend565(std::uint32_t over, std::uint16_t under, std::uint32_t alpha32) {
    const std::uint32_t u = Spread(under);
    return Gather((u + (((over - u) * alpha32) >> 5)) & kSpreadMask);
}

} // namespace

TTextRun::TTextRun(TAlphaMask mask) : mask_(std::move(mask)) {
    if (mask_.W < 0 || mask_.H < 0 ||
        mask_.Alpha.size() != static_cast<std::size_t>(mask_.W) * static_cast<std::size_t>(mask_.H))
        throw EPlatformError("cannot draw text: the rendered run has the wrong size");
    for (std::int32_t row = 0; row < mask_.H; ++row) {
        const std::uint8_t* alpha = mask_.Alpha.data() + static_cast<std::size_t>(row) * mask_.W;
        for (std::int32_t col = 0; col < mask_.W;) {
            if (alpha[col] == 0) {
                ++col;
                continue;
            }
            TSpan span{row, col, col};
            while (col < mask_.W && alpha[col] != 0) ++col;
            span.Right = col;
            spans_.push_back(span);
        }
    }
}

void TTextRun::BlendOnto(TSurface& surface, std::int32_t x, std::int32_t y, TColor24 colour) const {
    const std::uint32_t over = Spread(ToRgb565(colour));
    for (const TSpan& span : spans_) {
        const std::int32_t row = y + span.Row;
        if (row < 0 || row >= surface.Height()) continue;
        const std::int32_t left = std::max(x + span.Left, 0);
        const std::int32_t right = std::min(x + span.Right, surface.Width());
        // Indexed from the start of the run's row: a span clipped away entirely needs no test of
        // its own, and nothing ever points outside the mask.
        const std::uint8_t* alpha = mask_.Alpha.data() + static_cast<std::size_t>(span.Row) * mask_.W;
        std::uint16_t* pixel = surface.Row(row);
        for (std::int32_t col = left; col < right; ++col) pixel[col] = Blend565(over, pixel[col], Alpha32(alpha[col - x]));
    }
}

} // namespace yr
