// The present: when it is placed and where, how long it is on show, how ghosts carry it
// (also across the left and right edges), and what happens on levels that leave no room for
// it or list no kinds.
#include "PresentWorld.h"
#include "platform/Random.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace yr {
namespace {

constexpr TColor24 kCoin{100, 50, 50}; // the standard level's coin picture, one solid colour

// How many numbers `now` has given since `snapshot` was taken of it.
int DrawsSince(TRandomGenerator snapshot, const TRandomGenerator& now, int limit = 100000) {
    // Steps its own copy of the generator forward until the states match, so the caller's
    // generator is not disturbed. The test comes before the draw, so two equal states give 0. If
    // the states do not meet within the limit the result is -1, so the limit must be above the
    // largest count a test expects.
    for (int n = 0; n <= limit; ++n) {
        if (snapshot.State() == now.State()) return n;
        (void)snapshot.Next32();
    }
    return -1;
}

// True when every pixel of the 40 x 40 square at (x, y) has colour c.
bool SquareIs(const TBitmap& b, std::int32_t x, std::int32_t y, TColor24 c) {
    for (int j = y; j < y + 40; ++j)
        for (int i = x; i < x + 40; ++i)
            if (b.Pixel(i, j) != c) return false;
    return true;
}

// A started game on a small level; the player stands still and the crosshair is parked in
// the bottom-right corner, where no present can be placed.
class PresentGame : public test::StartedGame {
public:
    explicit PresentGame(const std::string& mapLines, std::uint64_t seed = 5) : StartedGame(mapLines, seed) {
        Form().Player().Speed = 0;
    }
    [[nodiscard]] TPowerUp& Present() { return rig.form->ThePowerUp; }
    [[nodiscard]] const TBitmap& Frame() { return rig.form->TheMap->FrameBitmap; }
    // The colour the last shown page has at (x, y).
    [[nodiscard]] std::uint16_t Shown(std::int32_t x, std::int32_t y) const {
        // The page is one row after another, 640 pixels each: (20, 20) is entry 12820. The entries
        // are 16-bit colours, so they are compared with ToRgb565 values.
        return rig.display.lastPage[static_cast<std::size_t>(y * 640 + x)];
    }
    // Puts a coin on the board by hand.
    void PutCoin(std::int32_t x, std::int32_t y, std::int32_t ticks) {
        // Goes round the random placing, so the coin's place and ticks are exactly those given.
        // Loading the picture also gives the present the size that touching and centring work
        // with.
        TPowerUp& p = Present();
        p.Picture.LoadFromFile("items/coin.bmp");
        p.Picture.Transparent = true;
        p.Picture.TransparentColor = test::kKey;
        p.Kind = pkCoin;
        p.X = x;
        p.Y = y;
        p.TicksLeft = ticks;
    }
};

// The tick that places the present does not draw it, and each later tick counts down before
// drawing. A duration of 5 is therefore seen for four ticks, and a duration of 1 is never seen at
// all. The tick that reaches 0 erases the present and takes one off the level's total.
TEST(PresentTiming, PlacedUnseenThenShownForDMinusOneTicksThenGone) {
    for (const int duration : {1, 2, 5}) {
        SCOPED_TRACE(testing::Message() << "PowerUpDuration " << duration);
        PresentGame game("Presents:10,0;\nPowerUp:1\nPowerUpTimer:2\nPowerUpDuration:" + std::to_string(duration) +
                         "\n");
        TPowerUp& present = game.Present();
        // A reference, so the checks in the loop read the current total and not the one from
        // before the first tick.
        const std::int32_t& total = game.Form().TheMap->PresentsTotal;
        int waited = 0;
        // Placing is left to chance, one free tick in two with this timer, so the test waits for
        // it, but at most 200 ticks so that a failure ends in the assertion instead of a hang.
        while (present.TicksLeft <= 0 && waited < 200) {
            game.rig.Tick();
            ++waited;
        }
        ASSERT_EQ(present.TicksLeft, duration) << "never placed";
        // Kept from the placing tick: there are no ghosts to carry the present, so it must stay
        // here until it is gone.
        const std::int32_t x = present.X;
        const std::int32_t y = present.Y;
        EXPECT_TRUE(SquareIs(game.Frame(), x, y, test::kGround)) << "drawn in the tick it was placed";
        EXPECT_EQ(total, 10);

        for (int k = 1; k <= duration; ++k) {
            SCOPED_TRACE(testing::Message() << "tick " << k << " after placing");
            game.rig.Tick();
            EXPECT_EQ(present.TicksLeft, duration - k);
            EXPECT_EQ(present.X, x);
            EXPECT_EQ(present.Y, y);
            // For a duration of 2 the present is on show at k = 1 and gone at k = 2, when the
            // total drops from 10 to 9.
            const bool onShow = k < duration;
            EXPECT_TRUE(SquareIs(game.Frame(), x, y, onShow ? kCoin : test::kGround));
            EXPECT_EQ(game.Shown(x + 20, y + 20), ToRgb565(onShow ? kCoin : test::kGround));
            EXPECT_EQ(total, onShow ? 10 : 9);
        }
        EXPECT_TRUE(game.Form().MainGameTimer.Enabled());
    }
}

// A kind without a picture still takes up the board: it is placed, counts 3, 2, 1, 0 and lowers
// the total on expiry like any other. The frame just keeps the ground colour at its place.
TEST(PresentTiming, APresentWithoutAPictureOnlyCountsDownAndExpires) {
    PresentGame game("Presents:10,0;\nPowerUp:9\nPowerUpTimer:2\nPowerUpDuration:3\n");
    TPowerUp& present = game.Present();
    for (int waited = 0; present.TicksLeft <= 0 && waited < 200; ++waited) game.rig.Tick();
    ASSERT_EQ(present.TicksLeft, 3);
    EXPECT_EQ(present.Kind, 9);
    EXPECT_TRUE(present.Picture.Empty());
    for (int k = 1; k <= 3; ++k) {
        game.rig.Tick();
        EXPECT_TRUE(SquareIs(game.Frame(), present.X, present.Y, test::kGround));
    }
    EXPECT_EQ(present.TicksLeft, 0);
    EXPECT_EQ(game.Form().TheMap->PresentsTotal, 9);
}

// The present on its own, on a bare level the test fills in.
class PresentAlone : public test::PresentWorldTest {
protected:
    // The frame starts as a copy of the background, so Update has full-size bitmaps to draw on and
    // to restore from without a form having prepared them.
    void SetUp() override {
        PresentWorldTest::SetUp();
        map.Background = test::SolidBitmap(640, 480, test::kGround);
        map.FrameBitmap = map.Background;
    }
};

// Counts how often a tick that began without a present ended with one. Timers 0 and 1 must never
// place any, 2 gives about half of the free ticks and 10 about a tenth. The seed is fixed, so the
// measured rates are the same on each run.
TEST_F(PresentAlone, AFreeTickPlacesAPresentWithAChanceOfOneInPowerUpTimer) {
    struct Row {
        std::int32_t timer;
        double low, high;
    };
    const Row rows[] = {{0, 0.0, 0.0}, {1, 0.0, 0.0}, {2, 0.45, 0.55}, {10, 0.08, 0.12}};
    map.PowerUpKinds = {1};
    // The shortest stay frees the board again quickly, which leaves many free ticks to measure.
    map.PowerUpDuration = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "PowerUpTimer " << row.timer);
        map.PowerUpTimer = row.timer;
        game.RandSeed(31);
        TPresentWorld world = World();
        int freeTicks = 0;
        int placed = 0;
        for (int tick = 0; tick < 6000; ++tick) {
            // Must be read before Update, which may change TicksLeft. Ticks that began with a
            // present on the board offer no chance of placing one and would pull the rate down.
            const bool wasFree = present.TicksLeft <= 0;
            present.Update(world, map.FrameBitmap, map.Background);
            if (!wasFree) continue;
            ++freeTicks;
            if (present.TicksLeft > 0) ++placed;
        }
        const double rate = static_cast<double>(placed) / freeTicks;
        EXPECT_GE(rate, row.low);
        EXPECT_LE(rate, row.high);
    }
}

TEST_F(PresentAlone, TheFreePlaceIsClearOfThePlayerAndTheWalls) {
    map.Walls = {Rect(100, 100, 200, 380), Rect(350, 0, 360, 480)};
    // The last player is so far outside that its margin reaches no possible place, which leaves
    // the walls as the only limit; the others also have the margin around the player to keep
    // clear.
    const TPoint players[] = {{300, 200}, {40, 40}, {600, 440}, {-100, -100}};
    for (const TPoint at : players) {
        SCOPED_TRACE(testing::Message() << "player at " << at.X << "," << at.Y);
        player.X = at.X;
        player.Y = at.Y;
        const TRect keepOut = Rect(at.X - 40, at.Y - 40, at.X + 80, at.Y + 80);
        game.RandSeed(8);
        for (int i = 0; i < 2000; ++i) {
            std::int32_t x = 0;
            std::int32_t y = 0;
            ASSERT_TRUE(FindFreePlace(game.Generator, x, y, player, map.Walls));
            // Against the player the place is taken 5 pixels narrower on the left and right, while
            // the walls are tested with the full 40 x 40 square.
            ASSERT_FALSE(Touches(Rect(x + 5, y, x + 35, y + 40), keepOut)) << x << "," << y;
            for (const TRect& wall : map.Walls) ASSERT_FALSE(Touches(Rect(x, y, x + 40, y + 40), wall)) << x << "," << y;
        }
    }
}

// With no walls and the player far away the first try succeeds, so each call uses exactly two
// numbers. Below(560) + 40 gives x from 40 to 599 and Below(360) + 40 gives y from 40 to 399. In
// 20000 calls both ends of each range are practically certain to come up.
TEST_F(PresentAlone, TheFreePlaceDrawsXThenYOverTheWholeRange) {
    player.X = -1000; // nothing is ever in the way
    player.Y = -1000;
    std::int32_t minX = 1000, maxX = -1000, minY = 1000, maxY = -1000;
    game.RandSeed(12);
    for (int i = 0; i < 20000; ++i) {
        // A copy, so that working out the expected place does not advance the generator the next
        // line's call will use.
        TRandomGenerator ref = game.Generator;
        std::int32_t x = 0;
        std::int32_t y = 0;
        ASSERT_TRUE(FindFreePlace(game.Generator, x, y, player, map.Walls));
        ASSERT_EQ(x, ref.Below(560) + 40);
        ASSERT_EQ(y, ref.Below(360) + 40);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    EXPECT_EQ(minX, 40);
    EXPECT_EQ(maxX, 599);
    EXPECT_EQ(minY, 40);
    EXPECT_EQ(maxY, 399);
}

TEST_F(PresentAlone, TheFreePlaceGivesUpAfterItsTriesOnALevelThatIsAllWall) {
    map.Walls = {Rect(0, 0, 640, 480)};
    for (const std::int32_t tries : {1, 50, kFreePlaceTries}) {
        SCOPED_TRACE(testing::Message() << tries << " tries");
        game.RandSeed(2);
        const TRandomGenerator before = game.Generator;
        std::int32_t x = 0;
        std::int32_t y = 0;
        EXPECT_FALSE(FindFreePlace(game.Generator, x, y, player, map.Walls, tries));
        // Each try draws both x and y even though it fails: 50 tries use 100 numbers.
        EXPECT_EQ(DrawsSince(before, game.Generator), 2 * tries);
    }

    // Placing a present there gives up the same way and leaves no present on the board.
    map.PowerUpKinds = {1, 3};
    // Not 0, so that the 0 expected in TicksLeft below shows that the duration was not handed out
    // when no place was found.
    map.PowerUpDuration = 50;
    present.X = 123;
    present.Y = 45;
    const TRandomGenerator before = game.Generator;
    TPresentWorld world = World();
    present.Spawn(world);
    // One number picks the kind, then two go to each try. X and Y must keep 123 and 45, so a
    // failed search may not write its last try into the present.
    EXPECT_EQ(DrawsSince(before, game.Generator), 1 + 2 * kFreePlaceTries);
    EXPECT_EQ(present.TicksLeft, 0);
    EXPECT_EQ(present.X, 123);
    EXPECT_EQ(present.Y, 45);
}

TEST(PresentNoRoom, ALevelThatIsAllWallNeverGetsAPresentAndKeepsRunning) {
    PresentGame game("Rect:0,0,640,480;\nPresents:5,0;\nPowerUp:1\nPowerUpTimer:2\nPowerUpDuration:10\n");
    const int shownBefore = game.rig.display.presentCount;
    int longestTick = 0;
    for (int tick = 0; tick < 40; ++tick) {
        // A copy of the generator as it is before the tick; a reference would move along with it
        // and the count would be 0.
        const TRandomGenerator before = game.Form().Game.Generator;
        game.rig.Tick();
        // A tick without an attempt draws few numbers, so the largest count shows whether the
        // search ran through all its tries. Without that, the zero ticks checked below could also
        // come from a level that never tried.
        longestTick = std::max(longestTick, DrawsSince(before, game.Form().Game.Generator));
        ASSERT_EQ(game.Present().TicksLeft, 0);
    }
    EXPECT_GT(longestTick, 2 * kFreePlaceTries) << "no tick tried to place a present";
    // Each tick must still show its page, also those in which the search gave up.
    EXPECT_EQ(game.rig.display.presentCount, shownBefore + 40);
    EXPECT_EQ(game.Form().TheMap->PresentsTotal, 5);
    EXPECT_TRUE(game.Form().MainGameTimer.Enabled());
    EXPECT_TRUE(game.rig.errors.messages.empty());
}

// With one free tick in two due to place a present, 200 ticks would be ample if there were a kind
// to choose. The empty list has to stop it, and the kind and picture stay untouched.
TEST(PresentNoKinds, ALevelListingNoKindsNeverPlacesOne) {
    PresentGame game("Presents:5,0;\nPowerUpTimer:2\nPowerUpDuration:10\n");
    const int shownBefore = game.rig.display.presentCount;
    game.rig.Tick(200);
    EXPECT_EQ(game.Present().TicksLeft, 0);
    EXPECT_EQ(game.Present().Kind, 0);
    EXPECT_TRUE(game.Present().Picture.Empty());
    EXPECT_EQ(game.rig.display.presentCount, shownBefore + 200);
    EXPECT_TRUE(game.Form().MainGameTimer.Enabled());
    EXPECT_TRUE(game.rig.errors.messages.empty());
}

TEST_F(PresentAlone, GhostsThatTouchThePresentCarryItAcrossTheEdges) {
    struct GhostAt {
        std::int32_t x, y;
        bool frozen = false;
    };
    struct Row {
        const char* name;
        std::vector<GhostAt> ghosts;
        TPoint present;
        std::int32_t w, h;
        TPoint expected;
    };
    // The ghosts are taken in list order, each against the present's current place. From 60, the
    // ghost at 90 takes the present to 90, where the one at 125 touches it too; in the other order
    // the ghost at 125 misses it at 60 and is not asked again. Past the edges 640 is added or
    // taken off, so -30 becomes 610 and 645 becomes 5, while 640 itself stays. Centring gives
    // ghost + 20 - size / 2 in whole numbers: 41 wide gives 100 + 20 - 20 = 100, 39 high gives 100
    // + 20 - 19 = 101.
    const Row rows[] = {
        {"ghost at 100,100", {{100, 100}}, {120, 110}, 40, 40, {100, 100}},
        {"ghost at 640,200 is not wrapped", {{640, 200}}, {620, 190}, 40, 40, {640, 200}},
        {"ghost at -30,200 wraps to 610", {{-30, 200}}, {0, 210}, 40, 40, {610, 200}},
        {"ghost at 0 reaches the present at 630 from the left", {{0, 200}}, {630, 200}, 40, 40, {0, 200}},
        {"ghost at 645 reaches the present at 0 from the right", {{645, 100}}, {0, 100}, 40, 40, {5, 100}},
        {"a shared edge is no touch", {{140, 100}}, {100, 100}, 40, 40, {100, 100}},
        {"a small picture is centred", {{100, 100}}, {110, 110}, 20, 10, {110, 115}},
        {"an odd-sized picture is centred rounding down", {{100, 100}}, {100, 100}, 41, 39, {100, 101}},
        {"an empty picture is never touched", {{100, 100}}, {110, 110}, 0, 0, {110, 110}},
        {"a frozen ghost carries too", {{100, 100, true}}, {120, 110}, 40, 40, {100, 100}},
        {"the last of two touching ghosts wins", {{100, 100}, {130, 100}}, {110, 100}, 40, 40, {130, 100}},
        {"a later ghost touches the new place", {{90, 100}, {125, 100}}, {60, 100}, 40, 40, {125, 100}},
        {"an earlier ghost is not tested again", {{125, 100}, {90, 100}}, {60, 100}, 40, 40, {90, 100}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TSprites list;
        for (const GhostAt& g : row.ghosts) {
            list.Add(game, "no-ghost.bmp", 0, 0, 10);
            // The place is written after adding, so positions beyond the edges, such as -30 or
            // 645, reach FollowGhosts as they stand.
            list.Last().X = g.x;
            list.Last().Y = g.y;
            list.Last().Frozen = g.frozen;
        }
        present.Picture.SetSize(row.w, row.h);
        present.X = row.present.X;
        present.Y = row.present.Y;
        present.FollowGhosts(list);
        EXPECT_EQ(present.X, row.expected.X);
        EXPECT_EQ(present.Y, row.expected.Y);
    }
}

TEST(PresentCarried, ACarriedPresentIsDrawnOverItsGhost) {
    PresentGame game("Ghost:1.bmp,300,100;\nPowerUpTimer:0\n");
    // A ghost that stood elsewhere after the tick would take the present with it, and the place
    // checked below would be wrong.
    game.Form().Ghosts[0].Speed = 0;
    game.PutCoin(310, 110, 50);
    game.rig.Tick();
    EXPECT_EQ(game.Present().X, 300);
    EXPECT_EQ(game.Present().Y, 100);
    // Both pictures now lie on the same 40 x 40 square, so a solid coin colour means the present
    // was drawn after the ghost.
    EXPECT_TRUE(SquareIs(game.Frame(), 300, 100, kCoin));
    EXPECT_EQ(game.Present().TicksLeft, 49);
}

} // namespace
} // namespace yr
