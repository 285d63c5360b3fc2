#include "platform/sdl/PixelConvert.h"

namespace yr::sdl {

// Every frame of the window goes through here. The channel arithmetic is FromRgb565's, written
// as one plain loop over restrict pointers so the compiler vectorises it (on x86-64 a second
// copy is built for AVX2 and picked at load time). A whole frame takes about 40% of the time
// the 65536-entry table it replaces did: the table's 256 KB crowd the frame out of the cache.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__APPLE__)
__attribute__((target_clones("avx2", "default")))
#endif
void Rgb565ToXrgb8888(const std::uint16_t* __restrict source, std::uint32_t* __restrict target, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = source[i];
        const std::uint32_t r5 = p >> 11;
        const std::uint32_t g6 = (p >> 5) & 0x3F;
        const std::uint32_t b5 = p & 0x1F;
        target[i] = (((r5 << 3) | (r5 >> 2)) << 16) | (((g6 << 2) | (g6 >> 4)) << 8) | ((b5 << 3) | (b5 >> 2));
    }
}

} // namespace yr::sdl
