// The cross-fade table, the keyed blend and the keyed inversion.
#include "fx/GraphicFX.h"

#include <gtest/gtest.h>

namespace yr {
namespace {

class GraphicFX : public testing::Test {
protected:
    // KeyedBlend's results are compared with the shared BlendTable, so the table is built before
    // each test. The argument is the top level, which gives eleven levels, 0 to 10.
    void SetUp() override { BuildBlendTable(10); }
};

// An entry is (s * level + b * (10 - level)) / 10, with an exact half going to the even neighbour.
// At level 5 over background 0, sprite 3 gives 1.5 and so 2, while 253 gives 126.5 and so 126;
// adding a half and cutting off would give 127.
TEST_F(GraphicFX, TableRoundsHalvesToEven) {
    struct Case {
        int level, s, b, entry;
    };
    const Case cases[] = {{5, 1, 0, 0},     {5, 3, 0, 2},     {5, 255, 0, 128}, {5, 253, 0, 126},
                          {1, 255, 0, 26},  {1, 245, 0, 24},  {3, 255, 0, 76},  {7, 0, 255, 76},
                          {10, 17, 200, 17}, {0, 17, 200, 200}, {4, 100, 200, 160}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << "," << c.s << "," << c.b);
        EXPECT_EQ(BlendTable.At(c.level, static_cast<std::uint8_t>(c.s), static_cast<std::uint8_t>(c.b)), c.entry);
    }
    // Eleven levels of 256 x 256 pairs: 11 * 65536 = 720896.
    EXPECT_EQ(BlendTable.Entries.size(), 720896u);
}

TEST_F(GraphicFX, EveryEntryLiesBetweenSpriteAndBackground) {
    // The steps 5 and 3 both divide 255, so the extremes 0 and 255 are among the sampled values.
    for (int level = 0; level <= 10; ++level)
        for (int s = 0; s < 256; s += 5)
            for (int b = 0; b < 256; b += 3) {
                const int e = BlendTable.At(level, static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(b));
                ASSERT_GE(e, std::min(s, b));
                ASSERT_LE(e, std::max(s, b));
            }
}

// The sums wrap within a byte: with seed 33, column 39 gives 234 + 33 = 267, stored as 11. The
// third channel is at most 63 + seed, so with the seeds used here it stays below the key's 255 and
// no key pixel arises by accident.
TBitmap Pattern(std::uint8_t seed) {
    TBitmap b(40, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            b.SetPixel(x, y, {static_cast<std::uint8_t>(x * 6 + seed), static_cast<std::uint8_t>(y * 6 + seed),
                              static_cast<std::uint8_t>((x ^ y) + seed)});
    return b;
}

TEST_F(GraphicFX, BlendUsesTheTableAndShowsTheBackgroundThroughTheKey) {
    const TBitmap back = Pattern(3);
    TBitmap sprite = Pattern(90);
    sprite.SetPixel(1, 1, {5, 255, 255});
    sprite.SetPixel(2, 1, {6, 255, 255}); // one off the key: blended
    for (const int level : {0, 1, 5, 9, 10}) {
        SCOPED_TRACE(level);
        TBitmap target(40, 40);
        KeyedBlend(back, sprite, target, level, KeyColour);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const TColor24 s = sprite.Pixel(x, y);
                const TColor24 b = back.Pixel(x, y);
                const TColor24 want = (x == 1 && y == 1) ? b
                                                         : TColor24{BlendTable.At(level, s.R, b.R),
                                                                    BlendTable.At(level, s.G, b.G),
                                                                    BlendTable.At(level, s.B, b.B)};
                ASSERT_EQ(target.Pixel(x, y), want) << x << "," << y;
            }
        if (level == 10) {
            EXPECT_EQ(target.Pixel(2, 1), (TColor24{6, 255, 255}));
        }
        // At level 0 keyed and blended pixels alike show the background, so the whole bitmap can
        // be compared.
        if (level == 0) {
            EXPECT_EQ(target, back);
        }
    }
}

TEST_F(GraphicFX, BlendInPlaceEqualsBlendIntoACopy) {
    const TBitmap sprite = Pattern(77);
    for (const int level : {1, 4, 7, 10}) {
        TBitmap inPlace = Pattern(12);
        TBitmap separate(40, 40);
        // The separate result has to come first, because the next call overwrites inPlace, the
        // background of both.
        KeyedBlend(inPlace, sprite, separate, level, KeyColour);
        KeyedBlend(inPlace, sprite, inPlace, level, KeyColour);
        EXPECT_EQ(inPlace, separate) << level;
    }
}

TEST_F(GraphicFX, LevelsOutsideTheTableAndOddSizesStayInBounds) {
    const TBitmap sprite = Pattern(50);
    TBitmap target = Pattern(1);
    KeyedBlend(target, sprite, target, 99, KeyColour); // treated as the top level
    EXPECT_EQ(target.Pixel(3, 3), sprite.Pixel(3, 3));
    TBitmap small = Pattern(2);
    small.SetSize(10, 5);
    KeyedBlend(small, sprite, small, -4, KeyColour); // treated as level 0, clipped to 10 x 5
    TBitmap empty;
    // A target without pixels must stay that way and not grow to the sprite's size.
    KeyedBlend(empty, sprite, empty, 5, KeyColour);
    EXPECT_TRUE(empty.Empty());
}

TEST_F(GraphicFX, DoubleInversionRestoresAllButTheKeysInverse) {
    TBitmap b = Pattern(33);
    b.SetPixel(0, 0, {5, 255, 255});
    // This colour inverts to {5, 255, 255}, the key itself, so the second inversion skips it and
    // the original cannot come back.
    b.SetPixel(1, 0, {250, 0, 0});
    const TBitmap original = b;
    KeyedInvert(b, KeyColour);
    EXPECT_EQ(b.Pixel(0, 0), (TColor24{5, 255, 255}));
    EXPECT_EQ(b.Pixel(1, 0), (TColor24{5, 255, 255}));
    const TColor24 o = original.Pixel(5, 7);
    // Pattern(33) holds {63, 75, 35} at (5, 7), so {192, 180, 220} is wanted here.
    EXPECT_EQ(b.Pixel(5, 7), (TColor24{static_cast<std::uint8_t>(255 - o.R), static_cast<std::uint8_t>(255 - o.G),
                                       static_cast<std::uint8_t>(255 - o.B)}));
    KeyedInvert(b, KeyColour);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            if (x == 1 && y == 0) continue;
            ASSERT_EQ(b.Pixel(x, y), original.Pixel(x, y)) << x << "," << y;
        }
    EXPECT_EQ(b.Pixel(1, 0), (TColor24{5, 255, 255}));
    TBitmap none;
    KeyedInvert(none, KeyColour);
    EXPECT_TRUE(none.Empty());
}

} // namespace
} // namespace yr
