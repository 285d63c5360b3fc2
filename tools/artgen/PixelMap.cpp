/*
 * Turns rows of text into pixels: each character that is not a hole is looked up in the palette
 * and overwrites one target pixel.
 */
#include "tools/artgen/PixelMap.h"

#include <stdexcept>
#include <string>

namespace artgen {

// A palette at namespace scope, such as the runner's, is built during static initialisation, where
// no handler can catch this throw.
Palette::Palette(std::initializer_list<std::pair<char, Rgb>> entries) : entries_(entries) {
    for (const auto& [symbol, colour] : entries_) {
        if (colour == kForbiddenColour) {
            throw std::invalid_argument(std::string("palette symbol '") + symbol +
                                        "' uses the colour that freezing turns transparent");
        }
    }
}

// Searches in list order, so the first entry wins if a symbol is listed twice.
Rgb Palette::operator[](char symbol) const {
    for (const auto& [s, colour] : entries_) {
        if (s == symbol) {
            return colour;
        }
    }
    throw std::invalid_argument(std::string("pixel map symbol '") + symbol + "' is not in the palette");
}

void StampPixelMap(Image& target, PixelRows rows, const Palette& palette, int x, int y,
                   bool mirrored) {
    // Calling front() on an empty span is undefined, so this must come first.
    if (rows.empty()) {
        return;
    }
    const std::size_t width = rows.front().size();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const std::string_view line = rows[row];
        // Rows are checked as they are reached, so a throw leaves the rows above already painted.
        if (line.size() != width) {
            throw std::invalid_argument("pixel map row " + std::to_string(row) + " is " +
                                        std::to_string(line.size()) + " wide, expected " +
                                        std::to_string(width) + ": " + std::string(line));
        }
        for (std::size_t col = 0; col < width; ++col) {
            if (line[col] == '.') {
                continue;
            }
            // In a 24-wide map, column 17 mirrors to 6.
            const int column = mirrored ? static_cast<int>(width - 1 - col) : static_cast<int>(col);
            target.Set(x + column, y + static_cast<int>(row), palette[line[col]]);
        }
    }
}

} // namespace artgen
