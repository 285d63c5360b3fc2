// The automatic window scale: the largest whole factor that leaves the desktop a margin.
#include "platform/sdl/WindowScale.h"

#include <gtest/gtest.h>

namespace yr::sdl {
namespace {

TEST(AutoWindowScale, LargestWholeFactorWithinEightyFivePercentOfTheUsableArea) {
    struct Case {
        int UsableW, UsableH;
        std::int32_t Expected;
    };
    const Case cases[] = {
        {1920, 1040, 1},  // a 1080p desktop less its panel: 2 x 480 = 960 is more than 884
        {1920, 1200, 2},  // 1280 <= 1632 and 960 <= 1020
        {2560, 1400, 2},  // the height decides: 3 x 480 = 1440 > 1190
        {3840, 2120, 3},  // 4K less a panel: 1920 <= 3264 but 4 x 480 = 1920 > 1802
        {1506, 1130, 2},  // 85 % of 1506 is 1280.1: exactly room for 2
        {1505, 1130, 1},  // 85 % of 1505 is 1279.25: one pixel short
        {1600, 1130, 2},  // 85 % of 1130 is 960.5
        {1600, 1129, 1},  // 85 % of 1129 is 959.65
        {800, 600, 1},    // room for 1
        {640, 480, 1},    // no room even for 1 with the margin: still 1
        {0, 0, 1},        // no desktop size known
        {40000, 30000, 8} // never beyond 8
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AutoWindowScale(c.UsableW, c.UsableH, 640, 480), c.Expected) << c.UsableW << "x" << c.UsableH;
    }
}

} // namespace
} // namespace yr::sdl
