#pragma once
// The one file format the game reads: uncompressed 24-bit Windows bitmaps, stored bottom row
// first with each row padded to four bytes.
#include "tools/artgen/Image.h"

#include <cstdint>
#include <vector>

namespace artgen {

[[nodiscard]] std::vector<std::uint8_t> EncodeBmp24(const Image& image);

} // namespace artgen
