// The 16-to-32-bit widening used for every presented frame.
#include "platform/Surface.h"
#include "platform/sdl/PixelConvert.h"

#include <gtest/gtest.h>

#include <vector>

namespace yr::sdl {
namespace {

// Checks the widening against FromRgb565 for all 65536 pixel values, so the two conversions cannot
// drift apart.
TEST(Rgb565ToXrgb8888, WidensEveryValueLikeTheSurfaceReadsIt) {
    std::vector<std::uint16_t> all(65536);
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint16_t>(i);
    // Expected values have a zero top byte, so an entry left unwritten fails the comparison.
    std::vector<std::uint32_t> wide(all.size(), 0xDEADBEEF);
    Rgb565ToXrgb8888(all.data(), wide.data(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const TColor24 c = FromRgb565(all[i]);
        const std::uint32_t expected = (std::uint32_t{c.R} << 16) | (std::uint32_t{c.G} << 8) | c.B;
        ASSERT_EQ(wide[i], expected) << i;
    }
    // Fixed results catch an error both conversions share: 0xF800 sets just the five red bits,
    // which must widen to 0xFF.
    EXPECT_EQ(wide[0xFFFF], 0x00FFFFFFu);
    EXPECT_EQ(wide[0xF800], 0x00FF0000u);
}

} // namespace
} // namespace yr::sdl
