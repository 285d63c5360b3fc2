#include "platform/web/RgbaConvert.h"

#include <bit>
#include <cstring>

namespace yr::web {

void Rgb565ToRgba(const std::uint16_t* source, std::uint8_t* target, std::size_t count) {
    // Whole words rather than four byte stores: on a little-endian machine (WebAssembly always
    // is) the first byte of the word is its lowest.
    static_assert(std::endian::native == std::endian::little);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = source[i];
        const std::uint32_t r5 = p >> 11;
        const std::uint32_t g6 = (p >> 5) & 0x3F;
        const std::uint32_t b5 = p & 0x1F;
        const std::uint32_t r = (r5 << 3) | (r5 >> 2);
        const std::uint32_t g = (g6 << 2) | (g6 >> 4);
        const std::uint32_t b = (b5 << 3) | (b5 >> 2);
        const std::uint32_t rgba = r | (g << 8) | (b << 16) | 0xFF000000U;
        std::memcpy(target + i * 4, &rgba, sizeof rgba);
    }
}

} // namespace yr::web
