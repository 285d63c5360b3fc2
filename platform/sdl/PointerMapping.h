#pragma once
// Where the 640 x 480 picture lands in a window of any size, and the way back from a window
// position to a picture position. The presenter and the pointer both use these, so a click
// always lands on the pixel that was drawn under it.
#include "platform/Rect.h"

#include <cstdint>

namespace yr::sdl {

// The picture's place in the window: the largest 4:3 area that fits, centred, with black bars
// on the two remaining sides.
struct TViewport {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t W = 0;
    std::int32_t H = 0;
    friend bool operator==(const TViewport&, const TViewport&) = default;
};

// The area the picture fills in a window of windowW x windowH (pixels or points, as long as
// the caller is consistent). A window with no area yields the picture's own size at (0, 0).
[[nodiscard]] TViewport FitPicture(std::int32_t windowW, std::int32_t windowH, std::int32_t pictureW,
                                   std::int32_t pictureH);

// The picture pixel under the window position (wx, wy). Positions on the bars or outside the
// window map on the same scale, so they come out below 0 or beyond the picture size.
[[nodiscard]] TPoint WindowToPicture(double wx, double wy, std::int32_t windowW, std::int32_t windowH,
                                     std::int32_t pictureW, std::int32_t pictureH);

} // namespace yr::sdl
