#pragma once
// Pixel art written as text: one string per row, one character per pixel, looked up in a
// palette. '.' is a hole that leaves whatever is underneath, so maps can be layered.
#include "tools/artgen/Image.h"

#include <initializer_list>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace artgen {

class Palette {
public:
    Palette(std::initializer_list<std::pair<char, Rgb>> entries);
    // Throws std::invalid_argument for a symbol the palette does not know.
    [[nodiscard]] Rgb operator[](char symbol) const;

private:
    std::vector<std::pair<char, Rgb>> entries_;
};

using PixelRows = std::span<const std::string_view>;

// Draws the map with its top-left corner at (x, y), mirrored left to right when asked.
// Throws std::invalid_argument when the rows are ragged or use an unknown symbol.
void StampPixelMap(Image& target, PixelRows rows, const Palette& palette, int x, int y,
                   bool mirrored = false);

} // namespace artgen
