/*
 * Works out the factor each direction allows and takes the smaller, held within the limits.
 */
#include "platform/sdl/WindowScale.h"

#include <algorithm>

namespace yr::sdl {

std::int32_t AutoWindowScale(std::int32_t usableW, std::int32_t usableH, std::int32_t pictureW,
                             std::int32_t pictureH) {
    if (usableW <= 0 || usableH <= 0 || pictureW <= 0 || pictureH <= 0) return kMinWindowScale;
    // In whole numbers: factor x picture x 100 <= usable x 85.
    const std::int64_t byWidth = std::int64_t{usableW} * 85 / (std::int64_t{pictureW} * 100);
    const std::int64_t byHeight = std::int64_t{usableH} * 85 / (std::int64_t{pictureH} * 100);
    // For 2560 x 1440 usable and a 640 x 480 picture, width gives 217600 / 64000 = 3 and height
    // 122400 / 48000 = 2, so 2.
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::min(byWidth, byHeight), kMinWindowScale, kMaxWindowScale));
}

} // namespace yr::sdl
