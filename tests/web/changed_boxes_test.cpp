// What the page puts on its canvas each frame: only the boxes that changed since the last one.
#include "platform/web/ChangedBoxes.h"

#include <gtest/gtest.h>

#include <vector>

namespace yr::web {
namespace {

TEST(WebChangedBoxes, OnlyWhatChangedIsPutJoiningNearbyRows) {
    TSurface frame(nullptr, 64, 48);
    TChangedBoxes changed;
    EXPECT_EQ(changed.Take(frame), (std::vector<TBox>{{0, 0, 64, 48}})) << "the first frame is all new";
    EXPECT_TRUE(changed.Take(frame).empty()) << "the same frame again: nothing";

    struct Case {
        std::vector<TPoint> Pixels;
        std::vector<TBox> Want;
    };
    const Case cases[] = {
        {{{5, 3}}, {{5, 3, 1, 1}}},
        {{{63, 0}, {0, 47}}, {{63, 0, 1, 1}, {0, 47, 1, 1}}},                // far apart: two boxes
        // Fewer than kJoinGap unchanged rows between two changed ones: one box; that many: two.
        {{{10, 10}, {20, 10 + TChangedBoxes::kJoinGap}}, {{10, 10, 11, TChangedBoxes::kJoinGap + 1}}},
        {{{10, 10}, {20, 11 + TChangedBoxes::kJoinGap}},
         {{10, 10, 1, 1}, {20, 11 + TChangedBoxes::kJoinGap, 1, 1}}},
        {{{30, 20}, {2, 21}, {40, 22}}, {{2, 20, 39, 3}}},                    // each row widens the box
    };
    std::uint16_t colour = 1;
    for (const Case& c : cases) {
        for (const TPoint p : c.Pixels) frame.Row(p.Y)[p.X] = colour;
        EXPECT_EQ(changed.Take(frame), c.Want) << "case with " << c.Pixels.size() << " pixels";
        EXPECT_TRUE(changed.Take(frame).empty());
        ++colour;
    }

    // A pixel set back to what it was is a change too: the canvas shows the other colour.
    frame.Row(3)[5] = 0;
    EXPECT_EQ(changed.Take(frame), (std::vector<TBox>{{5, 3, 1, 1}}));
    changed.Forget();
    EXPECT_EQ(changed.Take(frame), (std::vector<TBox>{{0, 0, 64, 48}}));
    const TSurface other(nullptr, 32, 16);
    EXPECT_EQ(changed.Take(other), (std::vector<TBox>{{0, 0, 32, 16}})) << "a new size is all new";
}

} // namespace
} // namespace yr::web
