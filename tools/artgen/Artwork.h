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

// The pictures of a folder of extra levels, paths relative to that folder: the maze of each level
// (`levels`, in any order) and the three ghost strips. The game looks for a level's first ghost
// strip beside the level and only turns to its own folder once it has found one there, so a
// folder of levels carries its own copy of the strips.
[[nodiscard]] std::vector<Artwork> DrawLevelFolderArtwork(const std::vector<LevelWalls>& levels);

} // namespace artgen
