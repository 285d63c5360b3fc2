#pragma once
// From the page's coordinates to the picture's. The canvas shows the whole 640 x 480 picture
// stretched over its box (the page's style letterboxes the box itself in full screen), so the
// canvas's place on the page is all the mapping needs.
#include "platform/Rect.h"

#include <cstdint>

namespace yr::web {

// The canvas's box in CSS pixels, as getBoundingClientRect gives it.
struct TPageRect {
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
};

// The picture pixel under the page position (x, y). Positions beside the canvas map on the same
// scale, so they come out below 0 or beyond the picture, as the desktop reports a pointer
// outside its window. A canvas with no area (not laid out yet) maps one to one.
[[nodiscard]] TPoint PageToPicture(double x, double y, const TPageRect& canvas, std::int32_t pictureW,
                                   std::int32_t pictureH);

} // namespace yr::web
