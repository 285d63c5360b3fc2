// Widening the 16-bit picture for the canvas: every one of the 65 536 pixel values comes out as
// the surface itself reads it back, and opaque.
#include "platform/Surface.h"
#include "platform/web/RgbaConvert.h"

#include <gtest/gtest.h>

#include <vector>

namespace yr::web {
namespace {

TEST(WebRgbaConvert, EveryPixelWidensAsTheSurfaceReadsItAndIsOpaque) {
    std::vector<std::uint16_t> all(65536);
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint16_t>(i);
    std::vector<std::uint8_t> rgba(all.size() * 4 + 4, 0xAB); // one pixel more, to see overruns
    Rgb565ToRgba(all.data(), rgba.data(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const TColor24 expected = FromRgb565(all[i]);
        const std::uint8_t* p = rgba.data() + i * 4;
        ASSERT_EQ(p[0], expected.R) << i;
        ASSERT_EQ(p[1], expected.G) << i;
        ASSERT_EQ(p[2], expected.B) << i;
        ASSERT_EQ(p[3], 255) << i;
    }
    for (std::size_t i = all.size() * 4; i < rgba.size(); ++i) EXPECT_EQ(rgba[i], 0xAB);
}

} // namespace
} // namespace yr::web
