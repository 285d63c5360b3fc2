// Building sprites from strips, the lists, and erasing and drawing across the edges.
#include "fx/GraphicFX.h"
#include "platform/Errors.h"
#include "platform/Random.h"
#include "platform/Files.h"
#include "sprites/TSpriteUnit.h"
#include "support/LevelDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace yr {
namespace {

namespace fs = std::filesystem;

// The character is the first of the whole path as given, folder included: "2ghosts/x.bmp" is kind
// 2 and "ghosts/2.bmp" kind 0. Of the digits tried, 1 to 3 count and 4 falls back to 0.
TEST(Sprite, KindComesFromTheFirstCharacterOfTheName) {
    test::ScopedLevelDir dir;
    struct Case {
        const char* file;
        std::int32_t kind;
    };
    const Case cases[] = {{"1.bmp", 1}, {"2.bmp", 2}, {"3.bmp", 3}, {"27.bmp", 2}, {"Player.bmp", 0},
                          {"CrossHairs.bmp", 0}, {"2ghosts/x.bmp", 2}, {"ghosts/2.bmp", 0}, {"4.bmp", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        dir.WriteBitmap(c.file, test::NumberedStrip({10, 10, 10}));
        const TSprite s(c.file, 3, 4, 10);
        EXPECT_EQ(s.Kind, c.kind);
        EXPECT_TRUE(s.HasFrames);
    }
}

TEST(Sprite, StripIsCutIntoEightFramesWithAStartingState) {
    test::ScopedLevelDir dir;
    dir.WriteBitmap("1.bmp", test::NumberedStrip({10, 20, 30}));
    RandSeed(3);
    const TSprite s("1.bmp", 11, 12, 9);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(s.Frames[static_cast<std::size_t>(i)].Width(), 40);
        // NumberedStrip adds the frame's number to the last channel, so frame 7 holds 37. A frame
        // cut from the wrong place would show another number.
        EXPECT_EQ(s.Frames[static_cast<std::size_t>(i)].Pixel(20, 20), (TColor24{10, 20, static_cast<std::uint8_t>(30 + i)}));
        EXPECT_EQ(s.Frames[static_cast<std::size_t>(i)].Pixel(0, 0), test::kKey);
    }
    // Seeding again with 3 replays the draw the constructor took, so the expected direction, 1 to
    // 4, need not be written down as a number.
    RandSeed(3);
    EXPECT_EQ(s.Direction, Random(4) + 1); // the only draw a sprite takes
    EXPECT_EQ(s.Speed, 2);
    EXPECT_EQ(s.AnimFrame, 0);
    EXPECT_EQ(s.X, 11);
    EXPECT_EQ(s.Y, 12);
    EXPECT_EQ(s.Level, 9);
    EXPECT_FALSE(s.Frozen);
}

TEST(Sprite, AShortStripLeavesTheRestTransparent) {
    test::ScopedLevelDir dir;
    // Frames are 40 x 40, so this strip fills only the upper half of frames 0 and 1. Frame 2
    // starts at strip column 80: its column 10 is strip column 90 and filled, its column 30 is 110
    // and past the end. Frame 5 starts at 200 and gets nothing.
    dir.WriteBitmap("1.bmp", test::SolidBitmap(100, 20, {9, 9, 9}));
    const TSprite s("1.bmp", 0, 0, 10);
    EXPECT_EQ(s.Frames[0].Pixel(10, 10), (TColor24{9, 9, 9}));
    EXPECT_EQ(s.Frames[0].Pixel(10, 30), test::kKey);
    EXPECT_EQ(s.Frames[2].Pixel(10, 10), (TColor24{9, 9, 9}));
    EXPECT_EQ(s.Frames[2].Pixel(30, 10), test::kKey);
    EXPECT_EQ(s.Frames[5].Pixel(10, 10), test::kKey);
}

TEST(Sprite, AMissingStripStillAddsAQuietSprite) {
    test::ScopedLevelDir dir;
    TSprites list;
    // A missing file does not throw. The sprite is added, but the position and level passed here
    // are not taken over, and CurrentFrame gives null, which callers must allow for.
    list.Add("nothing.bmp", 50, 60, 10);
    ASSERT_EQ(list.Count(), 1);
    TSprite& s = list[0];
    EXPECT_FALSE(s.HasFrames);
    EXPECT_EQ(s.Direction, 0);
    EXPECT_EQ(s.Speed, 0);
    EXPECT_EQ(s.Level, 0);
    EXPECT_EQ(s.X, 0);
    EXPECT_EQ(s.CurrentFrame(), nullptr);
    TBitmap frame = test::SolidBitmap(640, 480, {1, 1, 1});
    const TBitmap before = frame;
    s.X = 700;
    s.Draw(frame); // draws nothing but still wraps
    EXPECT_EQ(frame, before);
    EXPECT_EQ(s.X, 60);
}

TEST(Sprite, TheFirstStripFoundMovesLookupsToTheProgramDirectory) {
    test::ScopedLevelDir start;
    test::ScopedLevelDir program; // the program directory is now `program`, the cwd too
    // Creating `program` also made it the current directory, so the start directory has to be set
    // again before the first lookup.
    fs::current_path(start.Path());
    start.WriteBitmap("1.bmp", test::NumberedStrip({1, 1, 1}));
    program.WriteBitmap("2.bmp", test::NumberedStrip({2, 2, 2}));
    TSprites list;
    // There is no second look in the program directory, although 2.bmp lies there. The switch
    // comes with the first strip that is found, so the same name succeeds after 1.bmp has loaded.
    list.Add("2.bmp", 0, 0, 10); // not in the start directory: nothing changes
    EXPECT_FALSE(list[0].HasFrames);
    EXPECT_EQ(fs::current_path(), start.Path());
    list.Add("1.bmp", 0, 0, 10);
    EXPECT_TRUE(list[1].HasFrames);
    EXPECT_EQ(fs::current_path(), program.Path());
    list.Add("2.bmp", 0, 0, 10);
    EXPECT_TRUE(list[2].HasFrames);
}

// A missing strip is tolerated, but one that exists and cannot be read throws.
TEST(Sprite, AStripThatIsNotABitmapIsAnError) {
    test::ScopedLevelDir dir;
    dir.WriteText("1.bmp", "hello");
    TSprites list;
    EXPECT_THROW(list.Add("1.bmp", 0, 0, 10), EPlatformError);
}

class EraseDraw : public testing::Test {
protected:
    test::ScopedLevelDir dir;
    // Ground, frame and sprite each have their own colour, so one pixel tells whether it was
    // restored, left alone or drawn on.
    TBitmap background = test::SolidBitmap(640, 480, {100, 100, 100});
    TBitmap frame = test::SolidBitmap(640, 480, {7, 7, 7});
    std::unique_ptr<TSprite> sprite;
    // The table must exist before Draw blends through it, and the strip must be on disk before the
    // sprite is built. Direction is set by hand because the constructor draws it at random.
    void SetUp() override {
        BuildBlendTable(10);
        dir.WriteBitmap("Player.bmp", test::NumberedStrip({200, 10, 10}));
        sprite = std::make_unique<TSprite>("Player.bmp", 0, 100, 10);
        sprite->Direction = 1;
    }
    // The columns in row y+20 that hold the given colour.
    std::vector<int> ColumnsWith(TColor24 c, int row) const {
        std::vector<int> xs;
        for (int x = 0; x < 640; ++x)
            if (frame.Pixel(x, row) == c) xs.push_back(x);
        return xs;
    }
};

TEST_F(EraseDraw, EraseRestoresTheSquareAndItsWrappedTwin) {
    struct Case {
        std::int32_t x;
        std::vector<int> restoredStarts;
    };
    // A square that crosses an edge is restored at both ends. At 620 that is columns 620..639 and,
    // from the twin at -20, 0..19; at -15 it is 0..24 and 625..639. At 600 the square ends exactly
    // at 639 and needs no twin.
    const Case cases[] = {{620, {620, -20}}, {-15, {-15, 625}}, {600, {600}}, {0, {0}}, {300, {300}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        frame.Fill({7, 7, 7});
        sprite->X = c.x;
        sprite->Erase(frame, background);
        std::vector<int> expected;
        for (const int start : c.restoredStarts)
            for (int x = std::max(start, 0); x < std::min(start + 40, 640); ++x) expected.push_back(x);
        // The starts are not listed in ascending order, while ColumnsWith returns its columns from
        // left to right.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ColumnsWith({100, 100, 100}, 120), expected);
        // Row 99 lies just above the sprite's top at 100 and must be untouched.
        EXPECT_EQ(frame.Pixel(c.restoredStarts[0] < 0 ? 0 : c.restoredStarts[0], 99), (TColor24{7, 7, 7}));
    }
}

TEST_F(EraseDraw, DrawShowsTheFrameAndWrapsXOnlyWhenWhollyPast) {
    struct Case {
        std::int32_t x, after;
    };
    // X wraps beyond 640 or below -40, not at those values, and by one width of 640 per call: 1300
    // becomes 660, which is still outside.
    const Case cases[] = {{645, 5}, {640, 640}, {-41, 599}, {-40, -40}, {1300, 660}, {620, 620}, {-20, -20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        sprite->X = c.x;
        sprite->Draw(frame);
        EXPECT_EQ(sprite->X, c.after);
    }
    // Drawn only at its own place: at 620 the frame's columns 620..639 hold the sprite.
    frame.Fill({7, 7, 7});
    sprite->X = 620;
    sprite->Draw(frame);
    const std::vector<int> drawn = ColumnsWith({200, 10, 10}, 120);
    // Twenty columns and no more: unlike Erase, Draw puts no twin at the left edge.
    ASSERT_EQ(drawn.size(), 20u);
    EXPECT_EQ(drawn.front(), 620);
    EXPECT_EQ(frame.Pixel(621, 101), (TColor24{7, 7, 7})) << "the key-coloured corner shows the ground";
}

TEST_F(EraseDraw, AFullyTransparentFrameLeavesTheFrameUnchanged) {
    dir.WriteBitmap("Clear.bmp", test::SolidBitmap(320, 40, test::kKey));
    TSprite clear("Clear.bmp", 200, 200, 10);
    const TBitmap before = frame;
    clear.Draw(frame);
    EXPECT_EQ(frame, before);
}

TEST_F(EraseDraw, LowerLevelsLetTheGroundThrough) {
    sprite->X = 200;
    sprite->Level = 5;
    sprite->Draw(frame);
    // At level 5 the entries are the halves 103.5 and 8.5 rounded to even, so {104, 8, 8} is
    // wanted.
    EXPECT_EQ(frame.Pixel(220, 120), (TColor24{BlendTable.At(5, 200, 7), BlendTable.At(5, 10, 7), BlendTable.At(5, 10, 7)}));
}

} // namespace
} // namespace yr
