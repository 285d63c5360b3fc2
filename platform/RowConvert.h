#pragma once
// One row of a 24-bit bitmap (blue, green, red bytes a pixel, as BMP rows hold them) to the
// screen's 16-bit RGB565. The whole frame goes through here every tick, the biggest cost of a
// tick, so it has a vector form where the compiler cannot find one by itself.
#include <cstdint>

namespace yr {

// The row converted the fastest way this build has; the same bits as ConvertBgrRowPlain.
void ConvertBgrRow(const std::uint8_t* src, std::uint16_t* dst, std::int32_t count);
// The plain loop, pixel by pixel: what any faster form must match bit for bit.
void ConvertBgrRowPlain(const std::uint8_t* src, std::uint16_t* dst, std::int32_t count);

} // namespace yr
