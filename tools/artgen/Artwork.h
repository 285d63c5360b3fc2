#pragma once
// The full set of pictures the game loads, each with the path it has inside the data folder.
#include "tools/artgen/Image.h"
#include "tools/artgen/LevelWalls.h"

#include <string>
#include <vector>

namespace artgen {

struct Artwork {
    std::string RelativePath; // forward slashes, e.g. "items/coin.bmp"
    Image Picture;
};

// Draws every picture. Throws std::logic_error if a picture breaks one of the rules the game
// relies on (its size, the forbidden colour), so a bad drawing never reaches the data folder.
[[nodiscard]] std::vector<Artwork> DrawAllArtwork(const LevelWalls& level);

} // namespace artgen
