// A run of text's coverage blended onto the 16-bit surface: the font's colour where the glyphs
// are solid, the surface untouched where there is no ink, each channel on its way between the
// two in between, and clipped at every edge.
#include "platform/Errors.h"
#include "platform/TextBlend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace yr {
namespace {

constexpr TColor24 kGrey{100, 100, 100};
constexpr TColor24 kRed{255, 0, 0};

// `characters` cells of 3 x 2 pixels: the first column solid, the second half covered, the
// third empty.
TAlphaMask Cells(std::int32_t characters) {
    constexpr std::uint8_t kCell[] = {255, 128, 0};
    TAlphaMask mask{characters * 3, 2, {}};
    mask.Alpha.resize(static_cast<std::size_t>(characters) * 3 * 2);
    for (std::size_t i = 0; i < mask.Alpha.size(); ++i) mask.Alpha[i] = kCell[i % 3];
    return mask;
}

TSurface Grey(std::int32_t w, std::int32_t h) {
    TSurface surface(nullptr, w, h);
    surface.Clear(kGrey);
    return surface;
}

TEST(TextBlend, SolidCoverageGivesTheColourAndNoneLeavesTheSurface) {
    TSurface surface = Grey(8, 4);
    TTextRun(Cells(1)).BlendOnto(surface, 1, 1, kRed);

    EXPECT_EQ(surface.Row(1)[1], ToRgb565(kRed));
    EXPECT_EQ(surface.Row(2)[1], ToRgb565(kRed));
    const TColor24 half = surface.Pixel(2, 1);
    EXPECT_GT(half.R, kGrey.R);
    EXPECT_LT(half.R, 255);
    EXPECT_LT(half.G, kGrey.G);
    EXPECT_EQ(surface.Row(1)[3], ToRgb565(kGrey)); // the empty column
    EXPECT_EQ(surface.Row(0)[1], ToRgb565(kGrey)); // above the run
    EXPECT_EQ(surface.Row(3)[1], ToRgb565(kGrey)); // below it
    EXPECT_EQ(surface.Row(1)[0], ToRgb565(kGrey)); // left of it
}

TEST(TextBlend, RunsHangingOverAnyEdgeAreClipped) {
    struct Place {
        std::int32_t X;
        std::int32_t Y;
    };
    // Over each edge, just past each edge, and far away.
    const Place places[] = {{-2, 0}, {6, 0}, {0, -1}, {0, 3}, {-6, 0}, {8, 1}, {2, -2}, {2, 4},
                            {-100, -100}, {100, 100}, {-2000, 0}, {0, 2000}};
    for (const Place& p : places) {
        SCOPED_TRACE(testing::Message() << "at " << p.X << "," << p.Y);
        TSurface surface = Grey(8, 4);
        TTextRun(Cells(2)).BlendOnto(surface, p.X, p.Y, kRed);
        for (std::int32_t y = 0; y < 4; ++y) {
            for (std::int32_t x = 0; x < 8; ++x) {
                // Inside the run's box the solid columns are at run offsets 0 and 3.
                const std::int32_t col = x - p.X;
                const std::int32_t row = y - p.Y;
                const bool inside = row >= 0 && row < 2 && col >= 0 && col < 6;
                const bool solid = inside && col % 3 == 0;
                const bool half = inside && col % 3 == 1;
                if (solid) {
                    EXPECT_EQ(surface.Row(y)[x], ToRgb565(kRed)) << x << "," << y;
                } else if (half) {
                    EXPECT_NE(surface.Row(y)[x], ToRgb565(kGrey)) << x << "," << y;
                } else {
                    EXPECT_EQ(surface.Row(y)[x], ToRgb565(kGrey)) << x << "," << y;
                }
            }
        }
    }
}

TEST(TextBlend, EachChannelMovesFromTheSurfaceToTheColourAsCoverageGrows) {
    // One pixel for every coverage; channels that go opposite ways in one pixel must not borrow
    // from each other, and a channel the colour shares with the surface must not move.
    struct Pair {
        TColor24 Under;
        TColor24 Over;
    };
    const Pair pairs[] = {
        {{0, 0, 0}, {255, 0, 0}},       {{0, 0, 0}, {0, 255, 0}},     {{0, 0, 0}, {0, 0, 255}},
        {{255, 255, 255}, {0, 0, 0}},   {{255, 0, 255}, {0, 255, 0}}, {{0, 255, 0}, {255, 0, 255}},
        {kGrey, {250, 250, 250}},       {{0, 96, 200}, kRed},         {{40, 200, 90}, {40, 8, 90}},
    };
    struct Channel {
        const char* Name;
        int Shift;
        int Mask;
    };
    const Channel channels[] = {{"red", 11, 0x1F}, {"green", 5, 0x3F}, {"blue", 0, 0x1F}};
    TAlphaMask ramp{256, 1, {}};
    for (int a = 0; a < 256; ++a) ramp.Alpha.push_back(static_cast<std::uint8_t>(a));
    const TTextRun run(ramp);
    for (const Pair& pair : pairs) {
        TSurface surface(nullptr, 256, 1);
        surface.Clear(pair.Under);
        run.BlendOnto(surface, 0, 0, pair.Over);
        const std::uint16_t under = ToRgb565(pair.Under);
        const std::uint16_t over = ToRgb565(pair.Over);
        EXPECT_EQ(surface.Row(0)[0], under) << "no coverage";
        EXPECT_EQ(surface.Row(0)[255], over) << "full coverage";
        for (const Channel& ch : channels) {
            SCOPED_TRACE(testing::Message() << ch.Name << " from " << under << " to " << over);
            const int from = (under >> ch.Shift) & ch.Mask;
            const int to = (over >> ch.Shift) & ch.Mask;
            int last = from;
            for (int a = 0; a < 256; ++a) {
                const int value = (surface.Row(0)[a] >> ch.Shift) & ch.Mask;
                ASSERT_GE(value, std::min(from, to)) << a;
                ASSERT_LE(value, std::max(from, to)) << a;
                ASSERT_LE(std::abs(value - from), std::abs(to - from)) << a;
                ASSERT_GE(std::abs(value - from), std::abs(last - from)) << "backwards at " << a;
                last = value;
            }
            // Half coverage lands near half way.
            const int mid = (surface.Row(0)[128] >> ch.Shift) & ch.Mask;
            EXPECT_LE(std::abs(2 * mid - (from + to)), 2);
        }
    }
}

TEST(TextBlend, AMaskWhoseBytesDoNotFillItIsAnError) {
    struct Case {
        std::int32_t W;
        std::int32_t H;
        std::size_t Bytes;
        bool Fits;
    };
    const Case cases[] = {
        {4, 4, 16, true}, {0, 0, 0, true}, {5, 0, 0, true},
        {4, 4, 3, false}, {4, 4, 17, false}, {-1, -1, 1, false}, {-2, 3, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.W << " x " << c.H << " in " << c.Bytes << " bytes");
        TAlphaMask mask{c.W, c.H, std::vector<std::uint8_t>(c.Bytes, 255)};
        if (c.Fits) {
            TSurface surface = Grey(8, 8);
            TTextRun(std::move(mask)).BlendOnto(surface, 0, 0, kRed);
            EXPECT_EQ(surface.Row(0)[0], ToRgb565(c.W > 0 && c.H > 0 ? kRed : kGrey));
        } else {
            EXPECT_THROW(TTextRun{std::move(mask)}, EPlatformError);
        }
    }
}

} // namespace
} // namespace yr
