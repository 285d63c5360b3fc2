#include "tools/artgen/LevelWalls.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace artgen {

namespace {

// The game splits at CR LF, LF or CR alike.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        lines.push_back(current);
    }
    return lines;
}

bool StartsWithKey(const std::string& line, const std::string& key) {
    if (line.size() < key.size()) {
        return false;
    }
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(line[i])) !=
            std::tolower(static_cast<unsigned char>(key[i]))) {
            return false;
        }
    }
    return true;
}

std::runtime_error LineError(std::size_t lineIndex, const std::string& what) {
    return std::runtime_error("level line " + std::to_string(lineIndex) + ": " + what);
}

int ToInt(const std::string& field, std::size_t lineIndex) {
    std::size_t start = 0;
    while (start < field.size() && field[start] == ' ') {
        ++start; // the game's conversion skips leading blanks
    }
    int value = 0;
    const char* first = field.data() + start;
    const char* last = field.data() + field.size();
    if (first != last && *first == '+') {
        ++first;
    }
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc{} || end != last || first == last) {
        throw LineError(lineIndex, "'" + field + "' is not a whole number");
    }
    return value;
}

WallRect ParseRect(const std::string& line, std::size_t lineIndex) {
    const std::string value = line.substr(5); // after "Rect:"
    if (value.empty() || value.back() != ';') {
        throw LineError(lineIndex, "a wall must end with ';'");
    }
    std::vector<std::string> fields;
    std::string field;
    for (std::size_t i = 0; i + 1 < value.size(); ++i) {
        if (value[i] == ',' || value[i] == ';') {
            fields.push_back(field);
            field.clear();
        } else {
            field += value[i];
        }
    }
    fields.push_back(field);
    if (fields.size() != 4) {
        throw LineError(lineIndex, "a wall needs left, top, right and bottom");
    }
    WallRect r{ToInt(fields[0], lineIndex), ToInt(fields[1], lineIndex),
               ToInt(fields[2], lineIndex), ToInt(fields[3], lineIndex)};
    if (r.Right <= r.Left || r.Bottom <= r.Top) {
        throw LineError(lineIndex, "a wall with no area blocks nothing");
    }
    return r;
}

} // namespace

LevelWalls ParseLevelWalls(const std::string& text) {
    const std::vector<std::string> lines = SplitLines(text);
    if (lines.empty()) {
        throw std::runtime_error("level file is empty");
    }
    LevelWalls level;
    level.PictureName = lines[0];
    const std::string& name = level.PictureName;
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.front() == ' ' ||
        name.back() == ' ') {
        throw LineError(0, "the maze picture must be a plain file name: '" + name + "'");
    }
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (StartsWithKey(lines[i], "Rect:")) {
            level.Walls.push_back(ParseRect(lines[i], i));
        }
    }
    return level;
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
