#pragma once
// The maze picture: snowy ground with every wall rectangle of the level painted on it exactly,
// so what the player sees is what stops them.
#include "tools/artgen/Image.h"
#include "tools/artgen/LevelWalls.h"

#include <vector>

namespace artgen {

inline constexpr int kPlayfieldWidth = 640;
inline constexpr int kPlayfieldHeight = 480;

[[nodiscard]] Image DrawMaze(const std::vector<WallRect>& walls);

} // namespace artgen
