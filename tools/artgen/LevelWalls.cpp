#include "tools/artgen/LevelWalls.h"

#include "level/LevelGrammar.h"
#include "platform/TextFile.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace artgen {

namespace {

std::runtime_error LineError(std::int32_t line, const std::string& what) {
    return std::runtime_error("level line " + std::to_string(line) + ": " + what);
}

} // namespace

LevelWalls ParseLevelWalls(const std::string& text) {
    const std::vector<std::string> lines = yr::SplitLines(text);
    const yr::TLevelDescription level = yr::ParseLevel(lines);
    // The art is drawn from a level the game reads exactly as written: a warning here (a list
    // that loses a character, a wall that is not four numbers) would paint walls the author
    // never meant, so it stops the drawing as an error does.
    if (!level.Problems.empty()) {
        throw LineError(level.Problems.front().Line, level.Problems.front().Message);
    }
    LevelWalls walls;
    walls.PictureName = level.PictureName;
    const std::string& name = walls.PictureName;
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.front() == ' ' ||
        name.back() == ' ') {
        throw LineError(1, "the maze picture must be a plain file name: '" + name + "'");
    }
    for (const yr::TLevelWall& wall : level.Walls) {
        const yr::TRect& r = wall.Wall;
        if (r.IsEmpty()) {
            throw LineError(wall.Line, "a wall with no area blocks nothing");
        }
        walls.Walls.push_back({r.Left, r.Top, r.Right, r.Bottom});
    }
    return walls;
}

LevelWalls ReadLevelWalls(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open level file " + path);
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseLevelWalls(text.str());
}

} // namespace artgen
