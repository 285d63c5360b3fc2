#pragma once
// The 16-bit picture widened to the canvas's RGBA bytes. Every value comes from a 16-bit pixel,
// so the picture keeps its 16-bit look in the browser as on the desktop.
#include <cstddef>
#include <cstdint>

namespace yr::web {

// Converts `count` RGB565 pixels to RGBA (bytes R, G, B, 255 in memory, as ImageData holds
// them), each channel widened the way FromRgb565 does it.
void Rgb565ToRgba(const std::uint16_t* source, std::uint8_t* target, std::size_t count);

} // namespace yr::web
