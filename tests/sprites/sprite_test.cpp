// Building sprites from strips, the lists, and erasing and drawing across the edges.
#include "fx/GraphicFX.h"
#include "platform/Errors.h"
#include "platform/Random.h"
#include "sprites/TSpriteUnit.h"
#include "support/LevelDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace yr {
namespace {

namespace fs = std::filesystem;

// A digit from 1 to 3 at the very start of the name, folder part included, gives that kind; the
// other names tried here give 0. So "27.bmp" is kind 2, "2ghosts/x.bmp" is kind 2 through its
// folder, and "ghosts/2.bmp" is 0 because it starts with a letter.
TEST(Sprite, KindComesFromTheFirstCharacterOfTheName) {
    test::ScopedLevelDir dir;
    TGameContext game(dir.Lookup());
    struct Case {
        const char* file;
        std::int32_t kind;
    };
    const Case cases[] = {{"1.bmp", 1}, {"2.bmp", 2}, {"3.bmp", 3}, {"27.bmp", 2}, {"Player.bmp", 0},
                          {"CrossHairs.bmp", 0}, {"2ghosts/x.bmp", 2}, {"ghosts/2.bmp", 0}, {"4.bmp", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        dir.WriteBitmap(c.file, test::NumberedStrip({10, 10, 10}));
        const TSprite s(game, c.file, 3, 4, 10);
        EXPECT_EQ(s.Kind, c.kind);
        EXPECT_TRUE(s.HasFrames());
    }
}

// The frames lie side by side in the strip, 40 pixels wide, and the blue value rises by one from
// frame to frame. Frame 3 must therefore show blue 33 in its middle; a cut that picked a
// neighbour's columns would show another number.
TEST(Sprite, StripIsCutIntoEightFramesWithAStartingState) {
    test::ScopedLevelDir dir;
    dir.WriteBitmap("1.bmp", test::NumberedStrip({10, 20, 30}));
    TGameContext game(dir.Lookup());
    // Seeding has to come before the sprite is built, because the constructor draws the starting
    // direction from this generator.
    game.RandSeed(3);
    const TSprite s(game, "1.bmp", 11, 12, 9);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(s.Frames()[static_cast<std::size_t>(i)].Width(), 40);
        EXPECT_EQ(s.Frames()[static_cast<std::size_t>(i)].Pixel(20, 20), (TColor24{10, 20, static_cast<std::uint8_t>(30 + i)}));
        EXPECT_EQ(s.Frames()[static_cast<std::size_t>(i)].Pixel(0, 0), test::kKey);
    }
    // A second generator with the same seed replays the draw: Below(4) + 1 gives a direction from
    // 1 to 4. Equal states afterwards prove that the constructor took exactly one number; one more
    // would shift all later draws of the game.
    TRandomGenerator reference(3);
    EXPECT_EQ(s.Direction, reference.Below(4) + 1);
    EXPECT_EQ(game.Generator.State(), reference.State()) << "the only draw a sprite takes";
    EXPECT_EQ(s.Speed, 2);
    EXPECT_EQ(s.AnimFrame, 0);
    EXPECT_EQ(s.X, 11);
    EXPECT_EQ(s.Y, 12);
    EXPECT_EQ(s.Level, 9);
    EXPECT_FALSE(s.Frozen);
}

// The strip is 100 x 20, so frame 0 has only its upper 20 rows and frame 2, which starts at column
// 80, only its first 20 columns. Pixel (30, 10) of frame 2 would be strip column 110, past the
// end, and frame 5 would start at column 200. What the strip does not cover becomes the key
// colour.
TEST(Sprite, AShortStripLeavesTheRestTransparent) {
    test::ScopedLevelDir dir;
    dir.WriteBitmap("1.bmp", test::SolidBitmap(100, 20, {9, 9, 9}));
    TGameContext game(dir.Lookup());
    const TSprite s(game, "1.bmp", 0, 0, 10);
    EXPECT_EQ(s.Frames()[0].Pixel(10, 10), (TColor24{9, 9, 9}));
    EXPECT_EQ(s.Frames()[0].Pixel(10, 30), test::kKey);
    EXPECT_EQ(s.Frames()[2].Pixel(10, 10), (TColor24{9, 9, 9}));
    EXPECT_EQ(s.Frames()[2].Pixel(30, 10), test::kKey);
    EXPECT_EQ(s.Frames()[5].Pixel(10, 10), test::kKey);
}

// A strip that cannot be found is no error: the list still grows by one, so the indices of later
// sprites do not depend on which files exist. The position and level passed in are dropped and
// stay 0.
TEST(Sprite, AMissingStripStillAddsAQuietSprite) {
    test::ScopedLevelDir dir;
    TGameContext game(dir.Lookup());
    BuildBlendTable(game.BlendTable, 10);
    TSprites list;
    list.Add(game, "nothing.bmp", 50, 60, 10);
    ASSERT_EQ(list.Count(), 1);
    TSprite& s = list[0];
    EXPECT_FALSE(s.HasFrames());
    EXPECT_EQ(s.Direction, 0);
    EXPECT_EQ(s.Speed, 0);
    EXPECT_EQ(s.Level, 0);
    EXPECT_EQ(s.X, 0);
    EXPECT_EQ(s.CurrentFrame(), nullptr);
    TBitmap frame = test::SolidBitmap(640, 480, {1, 1, 1});
    const TBitmap before = frame;
    // 700 lies beyond the 640-pixel frame, so Draw takes one width off and leaves 60, even with no
    // picture to show.
    s.X = 700;
    s.Draw(game.BlendTable, frame); // draws nothing but still wraps
    EXPECT_EQ(frame, before);
    EXPECT_EQ(s.X, 60);
}

TEST(Sprite, TheFirstStripFoundMovesLookupsToTheDataFolder) {
    test::ScopedLevelDir start;
    test::ScopedLevelDir program;
    const fs::path workingDir = fs::current_path();
    start.WriteBitmap("1.bmp", test::NumberedStrip({1, 1, 1}));
    program.WriteBitmap("2.bmp", test::NumberedStrip({2, 2, 2}));
    TGameContext game(TFileLookup(start.Path().string(), program.Path().string()));
    TSprites list;
    list.Add(game, "2.bmp", 0, 0, 10); // not in the start directory: nothing changes
    EXPECT_FALSE(list[0].HasFrames());
    EXPECT_EQ(game.Files.CurrentDir(), start.Path().string());
    list.Add(game, "1.bmp", 0, 0, 10);
    EXPECT_TRUE(list[1].HasFrames());
    EXPECT_EQ(game.Files.CurrentDir(), program.Path().string());
    // The same name that failed above is found now, because the lookup of "1.bmp" succeeded in
    // between. The order of the three Add calls is what the test is about.
    list.Add(game, "2.bmp", 0, 0, 10);
    EXPECT_TRUE(list[2].HasFrames());
    EXPECT_EQ(fs::current_path(), workingDir) << "the process's working directory never moves";
}

// Unlike a missing strip, a file that is there but cannot be read as a bitmap makes Add throw.
TEST(Sprite, AStripThatIsNotABitmapIsAnError) {
    test::ScopedLevelDir dir;
    dir.WriteText("1.bmp", "hello");
    TGameContext game(dir.Lookup());
    TSprites list;
    EXPECT_THROW(list.Add(game, "1.bmp", 0, 0, 10), EPlatformError);
}

// Every sprite of one strip file shares a single copy of its frames, found however the level
// spells the name; a strip changed on disk is read again for the sprites made after the change.
TEST(StripSharing, OneCopyAFileReadAgainWhenTheFileChanges) {
    test::ScopedLevelDir dir;
    dir.WriteBitmap("1.bmp", test::NumberedStrip({10, 20, 30}));
    dir.WriteBitmap("2.bmp", test::NumberedStrip({40, 50, 60}));
    TGameContext game(dir.Lookup());
    TSprites list;
    for (int i = 0; i < 1000; ++i) list.Add(game, "1.bmp", i, 0, 10);
    list.Add(game, "1.BMP", 0, 0, 10);
    list.Add(game, "2.bmp", 0, 0, 10);
    // Indices 0 to 999 were added as "1.bmp", 1000 as "1.BMP" and 1001 as "2.bmp". The first 1001
    // hold the same strip, and the cache's own reference makes the count 1002.
    EXPECT_EQ(list[0].Strip.use_count(), 1001 + 1) << "a thousand and one sprites and the cache";
    EXPECT_EQ(list[1000].Strip, list[0].Strip);
    EXPECT_NE(list[1001].Strip, list[0].Strip);

    // Rewritten with the same size, even within the clock tick of the first read.
    dir.WriteBitmap("1.bmp", test::NumberedStrip({11, 21, 31}));
    list.Add(game, "1.bmp", 0, 0, 10);
    EXPECT_EQ(list.Last().Frames()[0].Pixel(20, 20), (TColor24{11, 21, 31}));
    EXPECT_EQ(list[0].Frames()[0].Pixel(20, 20), (TColor24{10, 20, 30})) << "built sprites keep what they had";

    // Replaced by something that is not a picture: an error, and nothing stale is kept for it.
    dir.WriteText("1.bmp", "not a picture");
    EXPECT_THROW(list.Add(game, "1.bmp", 0, 0, 10), EPlatformError);
    dir.WriteBitmap("1.bmp", test::NumberedStrip({12, 22, 32}));
    list.Add(game, "1.bmp", 0, 0, 10);
    EXPECT_EQ(list.Last().Frames()[0].Pixel(20, 20), (TColor24{12, 22, 32}));
}

// Ground, frame and sprite have different colours, so a pixel tells where it came from: 100 was
// restored by Erase, 7 was left alone, and red 200 was drawn by the sprite.
class EraseDraw : public testing::Test {
protected:
    test::ScopedLevelDir dir;
    // Members are built in the order they are declared, so dir must stay above game, which takes
    // its lookup from it.
    TGameContext game{dir.Lookup()};
    TBitmap background = test::SolidBitmap(640, 480, {100, 100, 100});
    TBitmap frame = test::SolidBitmap(640, 480, {7, 7, 7});
    std::unique_ptr<TSprite> sprite;
    void SetUp() override {
        BuildBlendTable(game.BlendTable, 10);
        dir.WriteBitmap("Player.bmp", test::NumberedStrip({200, 10, 10}));
        sprite = std::make_unique<TSprite>(game, "Player.bmp", 0, 100, 10);
        // The constructor picks a random direction, and the direction selects the frame. Pinning
        // it to 1 shows frame 0, whose colour is exactly {200, 10, 10}.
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

// A square that hangs over one edge is also restored one frame width away: 620 reaches to 660, so
// its twin starts at 620 - 640 = -20 and covers columns 0 to 19. At 600 and 0 the square is flush
// with the edge and has no twin.
TEST_F(EraseDraw, EraseRestoresTheSquareAndItsWrappedTwin) {
    struct Case {
        std::int32_t x;
        std::vector<int> restoredStarts;
    };
    const Case cases[] = {{620, {620, -20}}, {-15, {-15, 625}}, {600, {600}}, {0, {0}}, {300, {300}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // Each case starts from an untouched frame; otherwise columns restored by the case before
        // would be counted too.
        frame.Fill({7, 7, 7});
        sprite->X = c.x;
        sprite->Erase(frame, background);
        std::vector<int> expected;
        for (const int start : c.restoredStarts)
            for (int x = std::max(start, 0); x < std::min(start + 40, 640); ++x) expected.push_back(x);
        // ColumnsWith scans from left to right, while starts such as {620, -20} yield 620 to 639
        // before 0 to 19.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ColumnsWith({100, 100, 100}, 120), expected);
        // Row 99 is just above the square, which starts at Y 100, so it must keep the old colour.
        // A negative start is read at column 0.
        EXPECT_EQ(frame.Pixel(c.restoredStarts[0] < 0 ? 0 : c.restoredStarts[0], 99), (TColor24{7, 7, 7}));
    }
}

// X wraps by one width, and only beyond 640 or below -40: 640 and -40 stay, 645 becomes 5 and -41
// becomes 599. The shift is made once per call, so 1300 ends at 660, still off the frame.
TEST_F(EraseDraw, DrawShowsTheFrameAndWrapsXOnlyWhenWhollyPast) {
    struct Case {
        std::int32_t x, after;
    };
    const Case cases[] = {{645, 5}, {640, 640}, {-41, 599}, {-40, -40}, {1300, 660}, {620, 620}, {-20, -20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        sprite->X = c.x;
        sprite->Draw(game.BlendTable, frame);
        EXPECT_EQ(sprite->X, c.after);
    }
    // Drawn only at its own place: at 620 the frame's columns 620..639 hold the sprite.
    frame.Fill({7, 7, 7});
    sprite->X = 620;
    sprite->Draw(game.BlendTable, frame);
    const std::vector<int> drawn = ColumnsWith({200, 10, 10}, 120);
    // Twenty columns, not forty: Draw adds no twin at the left edge, unlike Erase.
    ASSERT_EQ(drawn.size(), 20u);
    EXPECT_EQ(drawn.front(), 620);
    EXPECT_EQ(frame.Pixel(621, 101), (TColor24{7, 7, 7})) << "the key-coloured corner shows the ground";
}

TEST_F(EraseDraw, AFullyTransparentFrameLeavesTheFrameUnchanged) {
    dir.WriteBitmap("Clear.bmp", test::SolidBitmap(320, 40, test::kKey));
    // The random direction needs no pinning here, since all eight frames are the key colour.
    TSprite clear(game, "Clear.bmp", 200, 200, 10);
    const TBitmap before = frame;
    clear.Draw(game.BlendTable, frame);
    EXPECT_EQ(frame, before);
}

TEST_F(EraseDraw, LowerLevelsLetTheGroundThrough) {
    sprite->X = 200;
    sprite->Level = 5;
    sprite->Draw(game.BlendTable, frame);
    const TBlendTable& table = game.BlendTable;
    // The expected colour comes from the same table, channel by channel with the sprite's value
    // before the ground's. This checks which level and values Draw looks up, not the table's
    // contents.
    EXPECT_EQ(frame.Pixel(220, 120), (TColor24{table.At(5, 200, 7), table.At(5, 10, 7), table.At(5, 10, 7)}));
}

// The sprite composed the long way round: its square copied out of the frame into a 40 x 40
// scratch bitmap, blended there, and the scratch bitmap copied back.
void DrawThroughScratch(const TBlendTable& table, const TSprite& sprite, TBitmap& frame) {
    TBitmap scratch(kSpriteSize, kSpriteSize);
    TCanvas(scratch).CopyRect(Rect(0, 0, kSpriteSize, kSpriteSize), frame, sprite.Square());
    // The scratch bitmap is both ground and target, so where the sprite has the key colour the
    // copied ground stays.
    KeyedBlend(table, scratch, *sprite.CurrentFrame(), scratch, sprite.Level, KeyColour);
    TCanvas(frame).Draw(sprite.X, sprite.Y, scratch);
}

// Draw must match the plain scratch-bitmap method pixel for pixel, at several levels and with the
// square partly or wholly outside the frame.
TEST_F(EraseDraw, DrawingStraightIntoTheFrameGivesThePixelsOfAScratchCopy) {
    // A ground with no two neighbours alike, and frames with key pixels scattered through them.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            background.SetPixel(x, y, {static_cast<std::uint8_t>(x * 7 + y), static_cast<std::uint8_t>(y * 5 + x / 3),
                                       static_cast<std::uint8_t>(x ^ y)});
    TBitmap strip = test::NumberedStrip({200, 10, 10});
    // The holes start at column (y * 3) % 7 and repeat every 7 columns: 0, 7, 14 in row 0, then 3,
    // 10, 17 in row 1. The shift from row to row exposes a clipped drawing that starts reading the
    // frame at the wrong column.
    for (int i = 0; i < kFrameCount; ++i)
        for (int y = 0; y < 40; ++y)
            for (int x = (y * 3) % 7; x < 40; x += 7) strip.SetPixel(i * 40 + x, y, test::kKey);
    dir.WriteBitmap("Scattered.bmp", strip);
    sprite = std::make_unique<TSprite>(game, "Scattered.bmp", 0, 100, 10);
    sprite->Direction = 1;
    struct Case {
        std::int32_t x, y;
    };
    // Inside, across every edge and corner, and off the frame altogether.
    const Case places[] = {{300, 200}, {0, 0},    {-15, 100}, {620, 100}, {200, -25}, {200, 460}, {-39, -39},
                           {639, 479}, {-40, 50}, {640, 50},  {100, 480}, {605, 445}, {1, 1}};
    for (const std::int32_t level : {10, 7, 5, 1, 0}) {
        for (const Case& c : places) {
            SCOPED_TRACE(testing::Message() << "level " << level << " at " << c.x << "," << c.y);
            // X stays within -40 to 640 here, where Draw does not wrap it, so both drawings use
            // the same position.
            sprite->X = c.x;
            sprite->Y = c.y;
            sprite->Level = level;
            // The low two bits of X give a direction from 1 to 4, for negative X too: -15 & 3 is
            // 1, so direction 2. Different places thus test different frames.
            sprite->Direction = static_cast<std::uint8_t>(1 + (c.x & 3));
            TBitmap expected = background;
            DrawThroughScratch(game.BlendTable, *sprite, expected);
            // Both drawings must start from the same clean ground, because blending depends on
            // what is already in the frame.
            frame = background;
            sprite->Draw(game.BlendTable, frame);
            ASSERT_TRUE(frame == expected);
        }
    }
}

} // namespace
} // namespace yr
