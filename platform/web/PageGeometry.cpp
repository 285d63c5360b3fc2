#include "platform/web/PageGeometry.h"

#include <algorithm>
#include <cmath>

namespace yr::web {

TPoint PageToPicture(double x, double y, const TPageRect& canvas, std::int32_t pictureW, std::int32_t pictureH) {
    const double scaleX = canvas.Width > 0 ? pictureW / canvas.Width : 1.0;
    const double scaleY = canvas.Height > 0 ? pictureH / canvas.Height : 1.0;
    // floor, not truncation: a position just left of the picture is -1, not 0. Anything the
    // page could report stays far inside 32 bits; the clamp only keeps the conversion defined.
    const auto toPixel = [](double v) {
        return static_cast<std::int32_t>(std::clamp(std::floor(v), -1.0e9, 1.0e9));
    };
    return TPoint{toPixel((x - canvas.Left) * scaleX), toPixel((y - canvas.Top) * scaleY)};
}

} // namespace yr::web
