#pragma once
// The game's icon: the runner, facing the viewer, on a round patch of snow, in the sizes desktop
// menus ask for.
#include "tools/artgen/Image.h"

#include <cstdint>
#include <vector>

namespace artgen {

// One icon picture with an alpha channel: four bytes a pixel (red, green, blue, opacity), top row
// first.
struct IconImage {
    int Size = 0;
    std::vector<std::uint8_t> Rgba;
};

inline constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};

// Draws the icon `size` pixels square from the runner's strip (`runner`, as DrawPlayerStrip gives
// it). Every output pixel averages 4 x 4 samples, so the small sizes keep the runner's shape
// and the large ones keep the crisp steps of the pixel art.
[[nodiscard]] IconImage DrawIcon(const Image& runner, int size);

} // namespace artgen
