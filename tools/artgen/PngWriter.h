#pragma once
// PNG files for the desktop's icons, encoded by libpng.
#include "tools/artgen/Icon.h"

#include <cstdint>
#include <vector>

namespace artgen {

// The icon as the bytes of an 8-bit RGBA PNG file. Throws std::runtime_error when libpng fails.
[[nodiscard]] std::vector<std::uint8_t> EncodePng(const IconImage& icon);

} // namespace artgen
