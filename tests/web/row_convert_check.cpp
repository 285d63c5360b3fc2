// The vector copy of a bitmap row to 16 bits against the plain loop, bit for bit: every length
// up to a few full vectors and beyond, every start within a vector (the loads need no
// alignment), and every byte value in every channel. Built for the browser and run under node
// by the web build (target yr_web_checks), where the vector form is the one the page runs; the
// native test suite runs it too, on the plain loop the desktop vectorises by itself.
#include "platform/RowConvert.h"
#include "platform/Surface.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

int Mismatches() {
    int bad = 0;
    std::vector<std::uint8_t> src(3 * 700 + 64);
    std::uint32_t seed = 12345;
    for (std::uint8_t& b : src) {
        seed = seed * 1664525U + 1013904223U;
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    // Every byte value once in each of the three channels.
    for (int v = 0; v < 256; ++v)
        for (int c = 0; c < 3; ++c) src[static_cast<std::size_t>(3 * v + c)] = static_cast<std::uint8_t>(v);
    for (int offset = 0; offset < 16; ++offset) {
        for (int count = 0; count <= 700 - offset; count += (count < 100 ? 1 : 37)) {
            // A sentinel after the row: nothing may be written past it.
            std::vector<std::uint16_t> fast(static_cast<std::size_t>(count) + 8, 0xBEEF);
            std::vector<std::uint16_t> plain(static_cast<std::size_t>(count) + 8, 0xBEEF);
            const std::uint8_t* row = src.data() + 3 * offset;
            yr::ConvertBgrRow(row, fast.data(), count);
            yr::ConvertBgrRowPlain(row, plain.data(), count);
            for (int i = 0; i < count; ++i) {
                const std::uint8_t* p = row + 3 * i;
                if (plain[static_cast<std::size_t>(i)] != yr::ToRgb565(p[2], p[1], p[0])) ++bad;
            }
            if (fast != plain) {
                ++bad;
                std::fprintf(stderr, "row of %d pixels from pixel %d: the vector copy differs\n", count, offset);
            }
        }
    }
    return bad;
}

} // namespace

#ifndef YR_ROW_CONVERT_GTEST
int main() {
    const int bad = Mismatches();
    if (bad != 0) {
        std::fprintf(stderr, "row_convert_check: %d mismatches\n", bad);
        return 1;
    }
    std::puts("row_convert_check: the vector copy matches the plain loop");
    return 0;
}
#else
#include <gtest/gtest.h>
TEST(RowConvert, TheFastCopyMatchesThePlainLoopBitForBit) { EXPECT_EQ(Mismatches(), 0); }
#endif
