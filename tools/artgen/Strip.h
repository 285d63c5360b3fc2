#pragma once
// Sprite strips: eight 40 x 40 frames side by side, two walking steps for each of the four
// directions in the order the game indexes them.
#include "tools/artgen/Image.h"

#include <span>

namespace artgen {

inline constexpr int kFrameSize = 40;
inline constexpr int kFramesPerStrip = 8;

enum class Facing { Up = 0, Right = 1, Down = 2, Left = 3 };
inline constexpr Facing kAllFacings[] = {Facing::Up, Facing::Right, Facing::Down, Facing::Left};

[[nodiscard]] constexpr int FrameIndex(Facing facing, int step) {
    return static_cast<int>(facing) * 2 + step;
}

// An empty frame: all key colour.
[[nodiscard]] Image BlankFrame();

// Lays exactly eight frames out left to right. Throws std::invalid_argument otherwise.
[[nodiscard]] Image JoinStrip(std::span<const Image> frames);

} // namespace artgen
