#pragma once
// The 16-bit picture widened to 32 bits for the screen. Every value comes from a 16-bit pixel,
// so the picture keeps its 16-bit look, but the renderer gets the format the screen has: with
// SDL's software renderer a 16-bit texture costs a format conversion inside the scaled copy.
// Measured under Xvfb (CPU a frame, conversion included): window 230 us against 294 us for a
// 16-bit texture; full screen at 1024 x 768, 0.69 ms against 5.3 ms.
#include <cstddef>
#include <cstdint>

namespace yr::sdl {

// Converts `count` RGB565 pixels to XRGB8888 (0x00RRGGBB), each channel widened the same way
// FromRgb565 does it.
void Rgb565ToXrgb8888(const std::uint16_t* source, std::uint32_t* target, std::size_t count);

} // namespace yr::sdl
