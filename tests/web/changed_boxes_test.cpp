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

// Rows are compared several pixels at a time; a change anywhere in a row, at either end of a
// row whose width is no multiple of that, or in any bit of a pixel, is found to the column.
TEST(WebChangedBoxes, AChangeIsFoundToTheColumnWhateverTheWidth) {
    struct Case {
        std::int32_t Width;
        std::vector<std::int32_t> Columns; // changed in row 2
        std::uint16_t Colour;
        TBox Want;
    };
    const Case cases[] = {
        {1, {0}, 0x0001, {0, 2, 1, 1}},
        {3, {1}, 0x8000, {1, 2, 1, 1}},
        {5, {4}, 0x0100, {4, 2, 1, 1}},                // the pixel after the last whole word
        {5, {0, 4}, 0x0001, {0, 2, 5, 1}},
        {61, {0}, 0x8000, {0, 2, 1, 1}},
        {61, {60}, 0x0001, {60, 2, 1, 1}},
        {61, {56}, 0x0080, {56, 2, 1, 1}},             // the first pixel after the last whole word
        {61, {55}, 0x0001, {55, 2, 1, 1}},             // the last pixel of the last whole word
        {61, {6, 33}, 0xFFFF, {6, 2, 28, 1}},          // inside words, at different places in them
        {64, {63}, 0x0400, {63, 2, 1, 1}},
        {64, {1, 2}, 0x0001, {1, 2, 2, 1}},
        {67, {3, 65}, 0x0001, {3, 2, 63, 1}},
    };
    for (const Case& c : cases) {
        TSurface frame(nullptr, c.Width, 5);
        TChangedBoxes changed;
        (void)changed.Take(frame);
        for (const std::int32_t x : c.Columns) frame.Row(2)[x] = c.Colour;
        EXPECT_EQ(changed.Take(frame), std::vector<TBox>{c.Want}) << "width " << c.Width << ", column " << c.Columns[0];
        EXPECT_TRUE(changed.Take(frame).empty()) << "width " << c.Width;
    }
}

} // namespace
} // namespace yr::web
