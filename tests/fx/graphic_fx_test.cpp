// The cross-fade table, the keyed blend and the keyed inversion.
#include "fx/GraphicFX.h"
#include "support/LevelDir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace yr {
namespace {

// Works out expected fades pixel by pixel and compares them with what the blend and inversion code
// produces. A table maps a level, a sprite value and a background value to one blended value;
// KeyedBlend looks up red, green and blue separately and lets the background through where the
// sprite holds the key. The fixture builds a table with levels 0 to 10 before each of its tests,
// and Pattern supplies pictures that vary with position. Most blend checks take their expected
// pixels from At, so they rely on the table tests to prove the entries themselves.
class GraphicFX : public testing::Test {
protected:
    void SetUp() override { BuildBlendTable(table, 10); }
    TBlendTable table;
};

TEST_F(GraphicFX, TableRoundsHalvesToEven) {
    struct Case {
        int level, s, b, entry;
    };
    // The first eight rows are exact ties: 5 * 3 / 10 is 1.5 and goes up to 2, while 5 * 253 / 10
    // is 126.5 and goes down to 126. The last three pin both end levels and an exact quotient, (4
    // * 100 + 6 * 200) / 10 = 160.
    const Case cases[] = {{5, 1, 0, 0},     {5, 3, 0, 2},     {5, 255, 0, 128}, {5, 253, 0, 126},
                          {1, 255, 0, 26},  {1, 245, 0, 24},  {3, 255, 0, 76},  {7, 0, 255, 76},
                          {10, 17, 200, 17}, {0, 17, 200, 200}, {4, 100, 200, 160}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << "," << c.s << "," << c.b);
        EXPECT_EQ(table.At(c.level, static_cast<std::uint8_t>(c.s), static_cast<std::uint8_t>(c.b)), c.entry);
    }
    // Ten steps need eleven levels, as 0 and 10 both count: 11 * 256 * 256 = 720896.
    EXPECT_EQ(table.Size(), 720896u);
}

TEST(BlendTable, EveryEntryIsTheQuotientRoundedToNearestWithTiesToEven) {
    // The definition, in floating point: the quotient of two whole numbers rounded in the
    // default mode. Every entry of tables of several sizes, odd and even, large and small.
    for (const int levels : {1, 2, 3, 7, 10, 16, 255, 256, 1000}) {
        SCOPED_TRACE(testing::Message() << levels << " levels");
        TBlendTable t;
        BuildBlendTable(t, levels);
        ASSERT_EQ(t.Levels(), levels);
        for (int level = 0; level <= levels; ++level)
            for (int s = 0; s < 256; ++s)
                for (int b = 0; b < 256; ++b) {
                    // The sum is at most 255000, so it is exact. A tie such as 0.5 is exact in a
                    // double too, and any other quotient lies at least 1 / (2 * levels) from a
                    // half, far more than the division's error, so nearbyint cannot be pushed to
                    // the wrong side.
                    const double exact = static_cast<double>(level * s + (levels - level) * b) / levels;
                    ASSERT_EQ(t.At(level, static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(b)),
                              static_cast<int>(std::nearbyint(exact)))
                        << level << "," << s << "," << b;
                }
    }
}

// The steps of 5 and 3 both divide 255, so the sparse sweep still meets 0 and 255, the extremes
// where an overshoot would wrap round in a byte.
TEST_F(GraphicFX, EveryEntryLiesBetweenSpriteAndBackground) {
    for (int level = 0; level <= 10; ++level)
        for (int s = 0; s < 256; s += 5)
            for (int b = 0; b < 256; b += 3) {
                const int e = table.At(level, static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(b));
                ASSERT_GE(e, std::min(s, b));
                ASSERT_LE(e, std::max(s, b));
            }
}

// Sums past 255 wrap in the cast: with seed 90, x = 39 gives 324, stored as 68. An even seed keeps
// red even, so such a picture never holds the key, whose red is 5; tests without a key branch
// depend on this.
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
        // A new target for each level keeps pixels of an earlier blend from hiding one that was
        // not written.
        TBitmap target(40, 40);
        KeyedBlend(table, back, sprite, target, level, KeyColour);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const TColor24 s = sprite.Pixel(x, y);
                const TColor24 b = back.Pixel(x, y);
                const TColor24 want = (x == 1 && y == 1) ? b
                                                         : TColor24{table.At(level, s.R, b.R),
                                                                    table.At(level, s.G, b.G),
                                                                    table.At(level, s.B, b.B)};
                ASSERT_EQ(target.Pixel(x, y), want) << x << "," << y;
            }
        // At the top level the near-key pixel must come out as the sprite's own colour, which
        // shows that the key is matched exactly and not within a tolerance.
        if (level == 10) {
            EXPECT_EQ(target.Pixel(2, 1), (TColor24{6, 255, 255}));
        }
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
        // The separate blend has to run first, because the in-place call overwrites the background
        // that both start from.
        KeyedBlend(table, inPlace, sprite, separate, level, KeyColour);
        KeyedBlend(table, inPlace, sprite, inPlace, level, KeyColour);
        EXPECT_EQ(inPlace, separate) << level;
    }
}

TEST_F(GraphicFX, LevelsOutsideTheTableAndOddSizesStayInBounds) {
    const TBitmap sprite = Pattern(50);
    TBitmap target = Pattern(1);
    KeyedBlend(table, target, sprite, target, 99, KeyColour); // treated as the top level
    // The sprite has (68, 68, 50) here and the target began as (19, 19, 1), so only a
    // full-strength blend passes.
    EXPECT_EQ(target.Pixel(3, 3), sprite.Pixel(3, 3));
    TBitmap small = Pattern(2);
    small.SetSize(10, 5);
    // Copied after the resize, so the comparison does not depend on what SetSize does to the
    // pixels.
    const TBitmap smallBefore = small;
    KeyedBlend(table, small, sprite, small, -4, KeyColour); // treated as level 0, clipped to 10 x 5
    EXPECT_EQ(small, smallBefore);
    TBitmap empty;
    KeyedBlend(table, empty, sprite, empty, 5, KeyColour);
    EXPECT_TRUE(empty.Empty());
}

TEST_F(GraphicFX, AnEmptyTableShowsTheBackgroundAlone) {
    const TBlendTable none;
    ASSERT_FALSE(none.Built());
    const TBitmap back = Pattern(8);
    // Starts unlike the background, so the test passes only if the blend really writes the
    // background, even at level 10, where a built table would give the sprite.
    TBitmap target = Pattern(200);
    KeyedBlend(none, back, Pattern(90), target, 10, KeyColour);
    EXPECT_EQ(target, back);
}

TEST_F(GraphicFX, TablesOfOtherSizesLiveSideBySide) {
    // Each table blends by its own entries, whichever was built last.
    TBlendTable three;
    BuildBlendTable(three, 3);
    TBlendTable sixteen;
    BuildBlendTable(sixteen, 16);
    const TBitmap back = Pattern(5);
    const TBitmap sprite = Pattern(140);
    for (const TBlendTable* t : {&table, &three, &sixteen}) {
        SCOPED_TRACE(testing::Message() << t->Levels() << " levels");
        // Halving rounds down, so the three-level table gets levels 1, 1 and 2, while the
        // sixteen-level one gets 1, 8 and 15.
        for (const int level : {1, t->Levels() / 2, t->Levels() - 1}) {
            TBitmap target(40, 40);
            KeyedBlend(*t, back, sprite, target, level, KeyColour);
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x) {
                    const TColor24 s = sprite.Pixel(x, y);
                    const TColor24 b = back.Pixel(x, y);
                    ASSERT_EQ(target.Pixel(x, y),
                              (TColor24{t->At(level, s.R, b.R), t->At(level, s.G, b.G), t->At(level, s.B, b.B)}))
                        << "level " << level << " at " << x << "," << y;
                }
        }
    }
}

TEST_F(GraphicFX, ThroughViewsOnlyTheViewedPartChangesAndItMatchesWholeBitmaps) {
    // A 40 x 40 patch of a 100 x 60 picture, blended in place under a patch of a bigger strip,
    // against the same pixels cut out into bitmaps of their own.
    TBitmap frame(100, 60);
    TBitmap strip(120, 45);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            frame.SetPixel(x, y, {static_cast<std::uint8_t>(x * 3), static_cast<std::uint8_t>(y * 4), 77});
    for (int y = 0; y < 45; ++y)
        for (int x = 0; x < 120; ++x)
            strip.SetPixel(x, y, (x + y) % 5 == 0 ? test::kKey
                                                  : TColor24{static_cast<std::uint8_t>(250 - x), 9,
                                                             static_cast<std::uint8_t>(y * 5)});
    struct Case {
        const char* name;
        TRect place;  // in the frame
        TRect source; // in the strip
    };
    // Each place has the same size as its source. The last three reach the right or bottom edge of
    // the frame, where a wrong row length or an extra column or row would run outside the picture.
    const Case cases[] = {
        {"a whole square inside", Rect(30, 10, 70, 50), Rect(40, 0, 80, 40)},
        {"a sliver at the right edge", Rect(93, 5, 100, 45), Rect(80, 5, 87, 45)},
        {"two rows at the bottom", Rect(0, 58, 40, 60), Rect(1, 43, 41, 45)},
        {"one pixel", Rect(99, 59, 100, 60), Rect(0, 0, 1, 1)},
    };
    for (const int level : {10, 6}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at level " << level);
            TBitmap ground(c.place.Width(), c.place.Height());
            TCanvas(ground).CopyRect(Rect(0, 0, ground.Width(), ground.Height()), frame, c.place);
            TBitmap picture(c.source.Width(), c.source.Height());
            TCanvas(picture).CopyRect(Rect(0, 0, picture.Width(), picture.Height()), strip, c.source);
            KeyedBlend(table, ground, picture, ground, level, KeyColour);
            // The expected frame is a full copy with only the blended patch pasted in, so
            // comparing whole frames also catches a write outside the place.
            TBitmap expected = frame;
            TCanvas(expected).CopyRect(c.place, ground, Rect(0, 0, ground.Width(), ground.Height()));

            TBitmap viewed = frame;
            const TBitmapView part = viewed.View().Part(c.place);
            // The same view is both background and target, and its writes land in the pixels of
            // viewed, which is what gets compared.
            KeyedBlend(table, part, strip.View().Part(c.source), part, level, KeyColour);
            ASSERT_TRUE(viewed == expected);
        }
    }
}

TEST_F(GraphicFX, DoubleInversionRestoresAllButTheKeysInverse) {
    TBitmap b = Pattern(33);
    b.SetPixel(0, 0, {5, 255, 255});
    // This is the one colour that cannot come back: 255 - 250, 255 - 0, 255 - 0 is (5, 255, 255),
    // the key itself, and the second inversion leaves key pixels alone.
    b.SetPixel(1, 0, {250, 0, 0});
    const TBitmap original = b;
    KeyedInvert(b, KeyColour);
    EXPECT_EQ(b.Pixel(0, 0), (TColor24{5, 255, 255}));
    EXPECT_EQ(b.Pixel(1, 0), (TColor24{5, 255, 255}));
    const TColor24 o = original.Pixel(5, 7);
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
