#include "platform/sdl/PointerMapping.h"

#include <cmath>
#include <cstdint>

namespace yr::sdl {

TViewport FitPicture(std::int32_t windowW, std::int32_t windowH, std::int32_t pictureW, std::int32_t pictureH) {
    if (windowW <= 0 || windowH <= 0 || pictureW <= 0 || pictureH <= 0) return TViewport{0, 0, pictureW, pictureH};
    // Compare the aspect ratios in integers: a window wider than the picture gets bars left and
    // right, a taller one gets them top and bottom.
    const auto ww = static_cast<std::int64_t>(windowW);
    const auto wh = static_cast<std::int64_t>(windowH);
    if (ww * pictureH > wh * pictureW) {
        const auto w = static_cast<std::int32_t>(wh * pictureW / pictureH);
        return TViewport{(windowW - w) / 2, 0, w, windowH};
    }
    const auto h = static_cast<std::int32_t>(ww * pictureH / pictureW);
    return TViewport{0, (windowH - h) / 2, windowW, h};
}

TPoint WindowToPicture(double wx, double wy, std::int32_t windowW, std::int32_t windowH, std::int32_t pictureW,
                       std::int32_t pictureH) {
    const TViewport v = FitPicture(windowW, windowH, pictureW, pictureH);
    // floor, not truncation: a position just left of the picture is -1, not 0.
    const double px = std::floor((wx - v.X) * pictureW / v.W);
    const double py = std::floor((wy - v.Y) * pictureH / v.H);
    return TPoint{static_cast<std::int32_t>(px), static_cast<std::int32_t>(py)};
}

} // namespace yr::sdl
