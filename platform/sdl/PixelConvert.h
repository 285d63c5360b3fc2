#pragma once
// The 16-bit picture widened to 32 bits for the screen. A 32-bit texture uploads and scales
// faster than a 16-bit one on every renderer we measured, and since every value comes from a
// 16-bit pixel the picture keeps its 16-bit look.
#include <cstddef>
#include <cstdint>

namespace yr::sdl {

// Converts `count` RGB565 pixels to XRGB8888 (0x00RRGGBB), each channel widened the same way
// FromRgb565 does it.
void Rgb565ToXrgb8888(const std::uint16_t* source, std::uint32_t* target, std::size_t count);

} // namespace yr::sdl
