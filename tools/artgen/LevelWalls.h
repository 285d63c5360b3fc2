#pragma once
// What the art needs from the level file: the name of the maze picture and the wall
// rectangles, read by the game's own level reader, so the painted walls are the real ones.
#include <string>
#include <vector>

namespace artgen {

// Right and bottom lie outside the rectangle, as in the game.
struct WallRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

struct LevelWalls {
    std::string PictureName;
    std::vector<WallRect> Walls;
};

// Parses the text of a level file. Throws std::runtime_error naming the line (1 for the first)
// for anything the game would reject or silently misread (a list without its closing ';', a bad
// number), for a wall with no area and for a picture name that is not a plain file name.
[[nodiscard]] LevelWalls ParseLevelWalls(const std::string& text);
[[nodiscard]] LevelWalls ReadLevelWalls(const std::string& path);

} // namespace artgen
