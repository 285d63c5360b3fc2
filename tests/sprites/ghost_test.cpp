// How ghosts behave: bouncing off walls, turning and jumping at random, racing with the present,
// flashing while frozen, and animating. Most tests drive one ghost directly on a bare
// playfield; a few run whole ticks of the game.
#include "fx/GraphicFX.h"
#include "platform/Random.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace yr {
namespace {

constexpr TColor24 kGhostColour{20, 120, 20}; // "1.bmp": frame i is {20, 120, 20 + i}

// How many numbers `now` has given since `snapshot` was taken of it.
int DrawsSince(TRandomGenerator snapshot, const TRandomGenerator& now, int limit = 100000) {
    for (int n = 0; n <= limit; ++n) {
        if (snapshot.State() == now.State()) return n;
        (void)snapshot.Next32();
    }
    return -1;
}

TColor24 Inverted(TColor24 c) {
    return {static_cast<std::uint8_t>(~c.R), static_cast<std::uint8_t>(~c.G), static_cast<std::uint8_t>(~c.B)};
}

// A bare 640 x 480 playfield with the strips a ghost can be built from.
class GhostField : public testing::Test {
protected:
    void SetUp() override {
        BuildBlendTable(game.BlendTable, 10);
        dir.WriteBitmap("1.bmp", test::NumberedStrip(kGhostColour));
        dir.WriteBitmap("1b.bmp", test::NumberedStrip({20, 60, 20}));
        dir.WriteBitmap("2.bmp", test::NumberedStrip({20, 140, 20}));
        dir.WriteBitmap("3.bmp", test::NumberedStrip({20, 160, 20}));
        background = test::SolidBitmap(640, 480, test::kGround);
        frame = background;
        player.X = 400;
        player.Y = 300;
    }

    [[nodiscard]] TPlayfield Field() { return TPlayfield{frame, background, walls}; }

    // A ghost from `strip`, walking at `speed` in `direction`.
    TSprite Ghost(const std::string& strip, std::int32_t x, std::int32_t y, std::uint8_t direction,
                  std::int32_t speed = 2) {
        TSprite g(game, strip, x, y, 10);
        g.Direction = direction;
        g.Speed = speed;
        return g;
    }

    test::ScopedLevelDir dir;
    TGameContext game{dir.Lookup()};
    TBitmap background;
    TBitmap frame;
    std::vector<TRect> walls;
    TSprite player; // frameless, as from a missing strip
    TPresentSpot farPresent{-500, -500, 40, 40};
};

TEST_F(GhostField, EveryWallTheMovedSquareOverlapsPutsItBackAndTakesANewDirection) {
    // The ghost stands at (100, 100) and steps right by 2, to the square (102, 100)-(142, 140).
    struct Row {
        const char* name;
        std::vector<TRect> walls;
        std::int32_t endX;
        int draws;
    };
    const Row rows[] = {
        {"no wall in the way", {Rect(300, 300, 340, 340)}, 102, 0},
        {"a wall ahead", {Rect(140, 0, 180, 480)}, 100, 1},
        {"a wall that only shares an edge", {Rect(142, 0, 182, 480)}, 102, 0},
        {"one wall ahead, a clear one and two it stands in",
         {Rect(140, 100, 150, 110), Rect(300, 300, 340, 340), Rect(110, 110, 120, 120), Rect(90, 130, 101, 150)},
         100, 3},
        // Once put back, a wall that only the step would have reached no longer counts.
        {"two walls ahead", {Rect(140, 100, 150, 110), Rect(141, 120, 150, 130)}, 100, 1},
        // Walls after a hit are tested against the square it was put back to.
        {"ahead, then one it already stood in", {Rect(140, 0, 180, 480), Rect(90, 90, 110, 110)}, 100, 2},
        {"one it already stood in, then ahead", {Rect(90, 90, 110, 110), Rect(140, 0, 180, 480)}, 100, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        walls = row.walls;
        TSprite g = Ghost("1.bmp", 100, 100, dirRight);
        game.RandSeed(4242);
        TRandomGenerator reference(4242);
        std::uint8_t expectedDirection = dirRight;
        for (int i = 0; i < row.draws; ++i) expectedDirection = static_cast<std::uint8_t>(reference.Below(4) + 1);

        g.MoveGhost(game, Field());

        EXPECT_EQ(g.X, row.endX);
        EXPECT_EQ(g.Y, 100);
        EXPECT_EQ(g.Direction, expectedDirection);
        EXPECT_EQ(game.Generator.State(), reference.State()) << "numbers drawn: " << DrawsSince(TRandomGenerator(4242), game.Generator);
    }
}

TEST_F(GhostField, AFrozenGhostStandsStillFlashesAndThawsInItsOwnColours) {
    TBitmap strip = test::NumberedStrip(kGhostColour);
    strip.SetPixel(80 + 10, 10, {250, 0, 0}); // frame 2 gets the inverse of the key colour
    dir.WriteBitmap("1f.bmp", strip);
    TSprite g = Ghost("1f.bmp", 100, 100, dirRight);
    g.AnimFrame = 0;
    const TFrameSet original = g.Frames();
    g.Frozen = true;
    g.FreezeTicks = 4;

    for (int tick = 1; tick <= 4; ++tick) {
        SCOPED_TRACE(testing::Message() << "frozen tick " << tick);
        g.MoveGhost(game, Field());
        EXPECT_EQ(g.X, 100);
        EXPECT_EQ(g.FreezeTicks, 4 - tick);
        EXPECT_EQ(g.Frozen, tick < 4);
        const bool inverted = tick % 2 == 1;
        const TColor24 shown{20, 120, 22}; // frame 2: facing right, first step
        const TColor24 other{20, 120, 25}; // frame 5, not on show, flashes all the same
        EXPECT_EQ(frame.Pixel(120, 120), inverted ? Inverted(shown) : shown);
        EXPECT_EQ(g.Frames()[5].Pixel(20, 20), inverted ? Inverted(other) : other);
        EXPECT_EQ(g.Frames()[5].Pixel(0, 0), test::kKey) << "key pixels are never inverted";
        EXPECT_EQ(g.Frames()[2].Pixel(10, 10), test::kKey) << "the key's inverse turns into the key for good";
    }
    for (int i = 0; i < kFrameCount; ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i);
        TBitmap expected = original[static_cast<std::size_t>(i)];
        if (i == 2) expected.SetPixel(10, 10, test::kKey);
        EXPECT_TRUE(g.Frames()[static_cast<std::size_t>(i)] == expected);
    }

    g.MoveGhost(game, Field()); // thawed: walks again, frames left alone
    EXPECT_EQ(g.X, 102);
    EXPECT_FALSE(g.Frozen);
    EXPECT_EQ(g.FreezeTicks, 0);
    EXPECT_EQ(frame.Pixel(130, 120), (TColor24{20, 120, 22}));
}

TEST_F(GhostField, WithCalmerFlashingAFrozenGhostKeepsOneTintAndEverythingButItsLookIsTheSame) {
    // Two ghosts of one strip side by side, one drawn calm: they must move, count and thaw alike,
    // and differ on screen only while frozen, where the calm one does not change from tick to tick.
    TSprite flashing = Ghost("1.bmp", 100, 100, dirRight);
    game.CalmFlashing = true;
    TSprite calm = Ghost("1.bmp", 300, 100, dirRight);
    game.CalmFlashing = false;
    for (TSprite* g : {&flashing, &calm}) {
        g->Frozen = true;
        g->FreezeTicks = 5;
    }
    const TColor24 shown{20, 120, 22}; // frame 2 of "1.bmp"
    const TColor24 tinted{static_cast<std::uint8_t>((shown.R + kCalmTint.R) / 2),
                          static_cast<std::uint8_t>((shown.G + kCalmTint.G) / 2),
                          static_cast<std::uint8_t>((shown.B + kCalmTint.B) / 2)};
    for (int tick = 1; tick <= 7; ++tick) {
        SCOPED_TRACE(testing::Message() << "tick " << tick);
        flashing.MoveGhost(game, Field());
        calm.MoveGhost(game, Field());
        EXPECT_EQ(calm.X - 200, flashing.X);
        EXPECT_EQ(calm.Y, flashing.Y);
        EXPECT_EQ(calm.Frozen, flashing.Frozen);
        EXPECT_EQ(calm.FreezeTicks, flashing.FreezeTicks);
        EXPECT_EQ(calm.Look, flashing.Look) << "the flashes still count underneath";
        const TColor24 flashPixel = frame.Pixel(flashing.X + 20, 120);
        const TColor24 calmPixel = frame.Pixel(calm.X + 20, 120);
        if (calm.Frozen) {
            EXPECT_EQ(calmPixel, tinted);
            EXPECT_EQ(flashPixel, tick % 2 == 1 ? Inverted(shown) : shown);
            EXPECT_EQ(frame.Pixel(calm.X, 100), test::kGround) << "the key colour stays see-through";
        } else {
            EXPECT_EQ(calmPixel, flashPixel) << "thawed, both show the look the flashes left";
        }
    }
    EXPECT_FALSE(calm.Frozen);
}

// Ghosts of one strip share its frames, yet one flashing must leave the others' colours alone,
// and a flash must look exactly like inverting the frames in place, however many times it runs.
TEST_F(GhostField, GhostsOfOneStripShareItsFramesButFlashOnTheirOwn) {
    TBitmap strip = test::NumberedStrip(kGhostColour);
    strip.SetPixel(80 + 10, 10, {250, 0, 0});
    strip.SetPixel(200 + 30, 30, {250, 0, 0});
    dir.WriteBitmap("1f.bmp", strip);
    TSprite frozen = Ghost("1f.bmp", 100, 100, dirRight);
    TSprite walking = Ghost("1f.bmp", 300, 100, dirRight);
    ASSERT_EQ(frozen.Strip, walking.Strip) << "one copy of the strip for both";

    // What inverting a private copy in place gives, tick by tick.
    TFrameSet reference = frozen.Frames();
    frozen.Frozen = true;
    frozen.FreezeTicks = 7;
    for (int tick = 1; tick <= 7; ++tick) {
        SCOPED_TRACE(testing::Message() << "frozen tick " << tick);
        for (TBitmap& f : reference) KeyedInvert(f, KeyColour);
        frozen.MoveGhost(game, Field());
        walking.MoveGhost(game, Field());
        for (int i = 0; i < kFrameCount; ++i)
            EXPECT_TRUE(frozen.Frames()[static_cast<std::size_t>(i)] == reference[static_cast<std::size_t>(i)])
                << "frame " << i;
        EXPECT_EQ(walking.Look, TLook::AsLoaded);
        EXPECT_EQ(walking.Frames()[2].Pixel(10, 10), (TColor24{250, 0, 0})) << "the walking ghost keeps its colours";
    }

    TSprite later = Ghost("1f.bmp", 500, 100, dirRight);
    EXPECT_EQ(later.Strip, frozen.Strip) << "a ghost added after a flash shares the strip too";
    EXPECT_EQ(later.Look, TLook::AsLoaded);
    EXPECT_EQ(later.Frames()[5].Pixel(30, 30), (TColor24{250, 0, 0}));
}

TEST_F(GhostField, AFrozenGhostStillBouncesOffAWallItStandsIn) {
    walls = {Rect(90, 90, 110, 110)};
    TSprite g = Ghost("1.bmp", 100, 100, dirRight);
    g.Frozen = true;
    g.FreezeTicks = 10;
    game.RandSeed(99);
    TRandomGenerator reference(99);
    g.MoveGhost(game, Field());
    EXPECT_EQ(g.Direction, reference.Below(4) + 1);
    EXPECT_EQ(game.Generator.State(), reference.State());
    EXPECT_EQ(g.X, 100);
}

TEST_F(GhostField, KindTwoRunsAtSevenOnlyWhileThePresentSitsOnItsCentre) {
    // The ghost stands at (200, 200); its centre is (220, 220).
    struct Row {
        const char* name;
        const char* strip;
        std::int32_t speedBefore; // as a shot or a present may have left it
        TPresentSpot present;
        std::int32_t speed;
    };
    const Row rows[] = {
        {"centred 40 x 40", "2.bmp", 2, {200, 200, 40, 40}, 7},
        {"one pixel right", "2.bmp", 7, {201, 200, 40, 40}, 2},
        {"one pixel down", "2.bmp", 7, {200, 201, 40, 40}, 2},
        {"odd size, halves rounded down", "2.bmp", 2, {200, 201, 41, 39}, 7},
        {"odd size, off by the rounding", "2.bmp", 2, {199, 200, 41, 40}, 2},
        {"an empty picture's corner on the centre", "2.bmp", 2, {220, 220, 0, 0}, 7},
        {"a shot's speed is overruled when carrying", "2.bmp", 5, {200, 200, 40, 40}, 7},
        {"a shot's speed is overruled when not carrying", "2.bmp", 5, {300, 300, 40, 40}, 2},
        {"another kind keeps its speed", "1.bmp", 5, {200, 200, 40, 40}, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TSprite g = Ghost(row.strip, 200, 200, dirDown, row.speedBefore);
        game.RandSeed(5);
        g.Think(game, Field(), player, row.present);
        EXPECT_EQ(g.Speed, row.speed);
        // Whichever way it turned, it walked that far.
        EXPECT_EQ(std::abs(g.X - 200) + std::abs(g.Y - 200), row.speed);
    }
}

TEST_F(GhostField, JumpsLandOnlyClearOfThePlayerAndTheWalls) {
    walls = {Rect(40, 40, 300, 120), Rect(420, 220, 640, 480), Rect(100, 300, 220, 440)};
    const TRect keepOut = Rect(player.X - 40, player.Y - 40, player.X + 80, player.Y + 80);
    struct Row {
        std::int32_t level;
        int minJumps, maxJumps; // out of 20,000 ticks
    };
    // The chance per tick is (10 - Level) * 3 in 1,000.
    const Row rows[] = {{10, 0, 0}, {9, 30, 95}, {1, 430, 650}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "Level " << row.level);
        TSprite g = Ghost("3.bmp", 560, 10, dirRight, 0);
        g.Level = row.level;
        game.RandSeed(77);
        int jumps = 0;
        for (int tick = 0; tick < 20000; ++tick) {
            g.X = 560;
            g.Y = 10;
            g.Think(game, Field(), player, farPresent);
            if (g.PrevX == 560 && g.PrevY == 10) continue;
            ++jumps;
            const TRect body = Rect(g.PrevX + 5, g.PrevY, g.PrevX + 35, g.PrevY + 40);
            const TRect square = Rect(g.PrevX, g.PrevY, g.PrevX + 40, g.PrevY + 40);
            ASSERT_FALSE(Touches(body, keepOut)) << g.PrevX << "," << g.PrevY;
            for (const TRect& wall : walls) ASSERT_FALSE(Touches(square, wall)) << g.PrevX << "," << g.PrevY;
            ASSERT_GE(g.PrevX, 40);
            ASSERT_LE(g.PrevX, 599);
            ASSERT_GE(g.PrevY, 40);
            ASSERT_LE(g.PrevY, 399);
        }
        EXPECT_GE(jumps, row.minJumps);
        EXPECT_LE(jumps, row.maxJumps);
    }
}

TEST_F(GhostField, AJumpWithNowhereToGoGivesUpAndStays) {
    // Every place a jump can pick overlaps this wall; the ghost stands just below it.
    walls = {Rect(0, 0, 640, 440)};
    bool tried = false;
    game.RandSeed(3);
    for (int tick = 0; tick < 1000 && !tried; ++tick) {
        TSprite g = Ghost("3.bmp", 300, 440, dirRight, 0);
        g.Level = 1;
        const TRandomGenerator before = game.Generator;
        g.Think(game, Field(), player, farPresent);
        const int draws = DrawsSince(before, game.Generator);
        EXPECT_EQ(g.X, 300);
        EXPECT_EQ(g.Y, 440);
        // Random(45), maybe a turn, Random(1000), then two numbers per try of the jump.
        if (draws > 3) {
            tried = true;
            EXPECT_GE(draws, 2 + 2 * kFreePlaceTries);
            EXPECT_LE(draws, 3 + 2 * kFreePlaceTries);
        }
    }
    EXPECT_TRUE(tried) << "no jump was tried in 1,000 ticks at Level 1";
}

TEST_F(GhostField, OneGhostDrawsItsNumbersInTheOrderOfTheRules) {
    // The ghost stands in a cell whose four walls touch its sides, so every step hits one wall.
    walls = {Rect(60, 100, 100, 140), Rect(140, 100, 180, 140), Rect(100, 60, 140, 100), Rect(100, 140, 140, 180)};
    const TRect keepOut = Rect(player.X - 40, player.Y - 40, player.X + 80, player.Y + 80);
    auto touchesAWall = [&](std::int32_t x, std::int32_t y) {
        bool hit = false;
        for (const TRect& w : walls) hit = Touches(Rect(x, y, x + 40, y + 40), w) || hit;
        return hit;
    };
    struct Row {
        const char* strip;
        std::int32_t level;
    };
    const Row rows[] = {{"1.bmp", 10}, {"2.bmp", 10}, {"3.bmp", 1}, {"3.bmp", 10}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.strip << " at Level " << row.level);
        int turns = 0;
        int jumps = 0;
        int bounces = 0;
        TSprite g = Ghost(row.strip, 100, 100, dirUp);
        g.Level = row.level;
        for (std::uint64_t seed = 0; seed < 1500; ++seed) {
            g.X = 100;
            g.Y = 100;
            g.Direction = static_cast<std::uint8_t>(seed % 4 + 1);
            game.RandSeed(seed);
            TRandomGenerator ref(seed);

            // What the rules say, draw by draw.
            std::uint8_t direction = g.Direction;
            std::int32_t x = 100;
            std::int32_t y = 100;
            if (ref.Below(45) == 1) {
                direction = static_cast<std::uint8_t>(ref.Below(4) + 1);
                ++turns;
            }
            if (g.Kind == 3 && ref.Below(1000) < (10 - row.level) * 3) {
                ++jumps;
                do {
                    x = ref.Below(560) + 40;
                    y = ref.Below(360) + 40;
                } while (Touches(Rect(x + 5, y, x + 35, y + 40), keepOut) || touchesAWall(x, y));
            }
            std::int32_t nx = x + (direction == dirRight ? 2 : direction == dirLeft ? -2 : 0);
            std::int32_t ny = y + (direction == dirDown ? 2 : direction == dirUp ? -2 : 0);
            for (const TRect& w : walls) {
                if (Touches(Rect(nx, ny, nx + 40, ny + 40), w)) {
                    nx = x;
                    ny = y;
                    direction = static_cast<std::uint8_t>(ref.Below(4) + 1);
                    ++bounces;
                }
            }

            g.Think(game, Field(), player, farPresent);

            ASSERT_EQ(g.X, nx) << "seed " << seed;
            ASSERT_EQ(g.Y, ny) << "seed " << seed;
            ASSERT_EQ(g.Direction, direction) << "seed " << seed;
            ASSERT_EQ(game.Generator.State(), ref.State()) << "seed " << seed;
        }
        // The seeds must have exercised the branches they are meant to.
        EXPECT_GT(turns, 10);
        EXPECT_GT(bounces, 1000);
        if (row.level < 10 && std::string(row.strip) == "3.bmp") {
            EXPECT_GT(jumps, 10);
        }
    }
}

TEST_F(GhostField, TheWalkingPictureChangesEveryFifteenTicksFrozenOrNot) {
    for (const bool frozen : {false, true}) {
        SCOPED_TRACE(frozen ? "frozen" : "walking");
        TSprite g = Ghost("1.bmp", 100, 100, dirRight, 0);
        g.Frozen = frozen;
        g.FreezeTicks = frozen ? 1000 : 0;
        for (int tick = 1; tick <= 45; ++tick) {
            g.MoveGhost(game, Field());
            ASSERT_EQ(g.AnimCounter, tick % 15) << "tick " << tick;
            ASSERT_EQ(g.AnimFrame, (tick / 15) % 2) << "tick " << tick;
        }
    }
}

TEST_F(GhostField, AGhostWithoutFramesMovesButIsNeverDrawn) {
    TSprite g(game, "no-such-strip.bmp", 0, 0, 0);
    ASSERT_FALSE(g.HasFrames());
    g.X = 200;
    g.Y = 200;
    g.Direction = dirRight;
    g.Speed = 3;
    g.MoveGhost(game, Field());
    EXPECT_EQ(g.X, 203);
    g.Frozen = true;
    g.FreezeTicks = 2;
    g.MoveGhost(game, Field());
    g.MoveGhost(game, Field());
    EXPECT_FALSE(g.Frozen);
    g.X = -60; // wholly past the left edge: it still comes back round
    g.Frozen = false;
    g.Direction = 0; // no picture for this either
    g.MoveGhost(game, Field());
    EXPECT_EQ(g.X, 580);
    EXPECT_TRUE(frame == background) << "nothing may have been drawn";
}

TEST_F(GhostField, EveryGhostIsErasedBeforeAnyIsDrawn) {
    // Two ghosts walk right in line. If the second's erase came after the first was drawn, it
    // would cut the first's front edge (columns 140 and 141) out of the frame.
    std::uint64_t seed = 0;
    for (;; ++seed) { // a seed on which neither ghost turns at random
        TRandomGenerator r(seed);
        if (r.Below(45) != 1 && r.Below(45) != 1) break;
    }
    TSprites ghosts;
    ghosts.Add(game, "1.bmp", 100, 100, 10);
    ghosts.Add(game, "1b.bmp", 140, 100, 10);
    for (int i = 0; i < 2; ++i) {
        ghosts[i].Direction = dirRight;
        ghosts[i].Speed = 2;
        ghosts[i].Draw(game.BlendTable, frame); // as the last tick left them
    }
    game.RandSeed(seed);
    ghosts.UpdateGhosts(game, Field(), player, farPresent);
    ASSERT_EQ(ghosts[0].X, 102);
    ASSERT_EQ(ghosts[1].X, 142);
    EXPECT_EQ(frame.Pixel(100, 120), test::kGround);
    EXPECT_EQ(frame.Pixel(101, 120), test::kGround);
    for (const int x : {102, 140, 141}) EXPECT_EQ(frame.Pixel(x, 120).G, 120) << "column " << x;
    for (const int x : {142, 181}) EXPECT_EQ(frame.Pixel(x, 120).G, 60) << "column " << x;
}

// Whole ticks: the present a Kind 2 ghost picks up makes it race from the next tick on.
TEST(GhostInGame, KindTwoRacesWhileCarryingThePresent) {
    test::ScopedLevelDir dir;
    test::WriteStandardLevel(dir, "maze.bmp\nGhost:2.bmp,300,100;\nPowerUpTimer:0\n");
    test::GameRig rig;
    rig.pointer.pos = {600, 440};
    TForm1& form = rig.Create(11);
    rig.Tick();
    form.Player().Speed = 0;
    TPowerUp& present = form.ThePowerUp;
    present.Picture.LoadFromFile("items/coin.bmp");
    present.Picture.Transparent = true;
    present.Picture.TransparentColor = test::kKey;
    present.Kind = pkCoin;
    present.TicksLeft = 100;
    present.X = 310;
    present.Y = 100;

    const TSprite& ghost = form.Ghosts[0];
    rig.Tick(); // the ghost walks at 2, then picks the present up
    EXPECT_EQ(ghost.Speed, 2);
    EXPECT_EQ(present.X, ghost.X);
    EXPECT_EQ(present.Y, ghost.Y);
    for (int tick = 0; tick < 5; ++tick) {
        rig.Tick();
        ASSERT_TRUE(form.MainGameTimer.Enabled());
        EXPECT_EQ(ghost.Speed, 7);
        EXPECT_EQ(std::abs(ghost.X - ghost.PrevX) + std::abs(ghost.Y - ghost.PrevY), 7);
    }
    present.TicksLeft = 0; // it has gone, but its last place still sits on the ghost
    present.X += 1;        // ...until it does not
    rig.Tick();
    EXPECT_EQ(ghost.Speed, 2);
}

} // namespace
} // namespace yr
