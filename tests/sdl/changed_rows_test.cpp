// Which rows of a frame are handed to the display: only those that differ from the frame before,
// joined into bands across short gaps, and every row whenever what is on screen is not known.
#include "platform/sdl/ChangedRows.h"

#include <gtest/gtest.h>

#include <vector>

namespace yr::sdl {
namespace {

constexpr int kW = 8;
constexpr int kH = 64;

TSurface Frame(const std::vector<int>& changedRows = {}) {
    TSurface s(nullptr, kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) s.Row(y)[x] = static_cast<std::uint16_t>(y * 31 + x);
    for (const int y : changedRows) s.Row(y)[kW - 1] ^= 0x8000U;
    return s;
}

struct Taken {
    std::vector<TRowBand> Bands;
    std::vector<int> Rows;
};

Taken Take(ChangedRows& rows, const TSurface& frame) {
    Taken t;
    t.Bands = rows.Take(frame, [&](std::int32_t y) { t.Rows.push_back(y); });
    return t;
}

std::vector<int> AllRows() {
    std::vector<int> all;
    for (int y = 0; y < kH; ++y) all.push_back(y);
    return all;
}

TEST(ChangedRows, HandsOverOnlyRowsThatDifferJoinedAcrossShortGaps) {
    using Bands = std::vector<TRowBand>;
    const int gap = ChangedRows::kJoinGap;
    struct Case {
        const char* What;
        std::vector<int> Changed;
        Bands Expected;
    };
    const Case cases[] = {
        {"nothing changed", {}, {}},
        {"one row", {5}, {{5, 1}}},
        {"first and last rows", {0, kH - 1}, {{0, 1}, {kH - 1, 1}}},
        {"a gap of the joining size", {3, 3 + gap + 1}, {{3, gap + 2}}},
        {"a gap one row wider", {3, 3 + gap + 2}, {{3, 1}, {3 + gap + 2, 1}}},
        {"a run and a far row", {10, 11, 12, 40}, {{10, 3}, {40, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ChangedRows rows;
        (void)Take(rows, Frame());
        const Taken t = Take(rows, Frame(c.Changed));
        EXPECT_EQ(t.Bands, c.Expected);
        // Rows inside a joined band that did not change are not written again.
        EXPECT_EQ(t.Rows, c.Changed);
    }
}

TEST(ChangedRows, TakesEveryRowWhenWhatIsShownIsUnknown) {
    ChangedRows rows;
    const Taken first = Take(rows, Frame());
    EXPECT_EQ(first.Bands, (std::vector<TRowBand>{{0, kH}}));
    EXPECT_EQ(first.Rows, AllRows());

    rows.Forget();
    EXPECT_EQ(Take(rows, Frame()).Rows, AllRows());
    EXPECT_TRUE(Take(rows, Frame()).Rows.empty());

    // A frame of another size has nothing to be compared with.
    TSurface taller(nullptr, kW, kH + 1);
    EXPECT_EQ(Take(rows, taller).Bands, (std::vector<TRowBand>{{0, kH + 1}}));
    EXPECT_EQ(Take(rows, Frame()).Rows, AllRows());
}

TEST(ChangedRows, ComparesWithTheLastFrameTakenNotTheFirst) {
    ChangedRows rows;
    (void)Take(rows, Frame());
    EXPECT_EQ(Take(rows, Frame({7})).Rows, std::vector<int>{7});
    // Row 7 going back is a change again; row 7 staying changed is not.
    EXPECT_EQ(Take(rows, Frame({7})).Rows, std::vector<int>{});
    EXPECT_EQ(Take(rows, Frame()).Rows, std::vector<int>{7});
}

} // namespace
} // namespace yr::sdl
