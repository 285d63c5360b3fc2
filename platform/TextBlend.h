#pragma once
// Text laid onto the 16-bit surface from its coverage. A backend's renderer turns a run of text
// into one byte of coverage a pixel, white on nothing; the run blends that in whatever colour the
// font has, so one rendered run serves every colour the game writes it in, and only pixels under
// ink are touched: no box behind the text.
#include "platform/Surface.h"

#include <cstdint>
#include <vector>

namespace yr {

// A run of text as coverage: W x H bytes, row by row, 255 where the glyphs are solid. Its
// top-left corner is where TextOut puts the text.
struct TAlphaMask {
    std::int32_t W = 0;
    std::int32_t H = 0;
    std::vector<std::uint8_t> Alpha;
};

class TTextRun {
public:
    // Raises EPlatformError when the mask's bytes do not fill W x H.
    explicit TTextRun(TAlphaMask mask);

    // Blends the run in `colour` with its top-left corner at (x, y), clipped to the surface.
    void BlendOnto(TSurface& surface, std::int32_t x, std::int32_t y, TColor24 colour) const;

private:
    // Where a row of the run has ink, so blending skips the empty space around the glyphs.
    struct TSpan {
        std::int32_t Row = 0;
        std::int32_t Left = 0;
        std::int32_t Right = 0; // outside
    };

    TAlphaMask mask_;
    std::vector<TSpan> spans_;
};

} // namespace yr
