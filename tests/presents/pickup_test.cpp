// Picking the present up: when the player touches it, and what each kind of present does.
#include "PresentWorld.h"
#include "platform/Random.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace yr {
namespace {

// A bare level with the player at (300, 200) and one walking ghost far away; the test puts the
// present where it wants it.
class Pickup : public test::PresentWorldTest {
protected:
    // The base SetUp must run first, since it writes the strips into the scratch folder before
    // ghosts.Add asks for "1.bmp". The present gets a size and ticks here because an empty picture
    // shares no area with the player and so could not be picked up.
    void SetUp() override {
        PresentWorldTest::SetUp();
        player.Speed = 5;
        ghosts.Add(game, "1.bmp", 40, 400, 10);
        present.Picture.SetSize(40, 40);
        present.TicksLeft = 10;
    }
    // Sets the present 20 pixels right of the player, so the two 40-wide squares share 20 columns,
    // and runs the pickup rule once. A pickup leaves TicksLeft at 0 and this helper does not
    // restore it, so a test that picks up repeatedly sets it again before each call. The effects
    // land in the fixture's own score, shots and collected, which the tests read afterwards.
    void PickUp(std::int32_t kind) {
        present.Kind = kind;
        present.X = player.X + 20;
        present.Y = player.Y;
        TPresentWorld world = World();
        present.CheckForPickup(world);
    }
};

TEST_F(Pickup, EachSimpleKindDoesItsOneThing) {
    struct Row {
        const char* name;
        std::int32_t kind;
        std::int64_t scoreBefore;
        std::int32_t shotsBefore;
        std::int32_t speedBefore;
        std::int64_t score;
        std::int32_t shots;
        std::int32_t speed;
    };
    // The second coin row crosses the 32-bit limit: 4294967000 + 500 = 4294967500, while a sum
    // kept in 32 unsigned bits would come out as 204. The last three rows use kinds outside the
    // known ones: they have no effect of their own but still count as collected and end the
    // present. Their score starts at 7 so that a reset to 0 would show.
    const Row rows[] = {
        {"coin", pkCoin, 0, 15, 5, 500, 15, 5},
        {"coin past 32 bits", pkCoin, 4294967000LL, 15, 5, 4294967500LL, 15, 5},
        {"ammunition", pkAmmo, 0, 15, 5, 0, 16, 5},
        {"ammunition has no ceiling", pkAmmo, 0, 999, 5, 0, 1000, 5},
        {"speed down from 5", pkSpeedDown, 0, 15, 5, 0, 15, 4},
        {"speed down from 2", pkSpeedDown, 0, 15, 2, 0, 15, 1},
        {"speed down from 1 wraps to 10", pkSpeedDown, 0, 15, 1, 0, 15, 10},
        {"speed up from 5", pkSpeedUp, 0, 15, 5, 0, 15, 6},
        {"speed up has no ceiling", pkSpeedUp, 0, 15, 10, 0, 15, 11},
        {"kind 0 does nothing", 0, 7, 15, 5, 7, 15, 5},
        {"kind 9 does nothing", 9, 7, 15, 5, 7, 15, 5},
        {"kind -1 does nothing", -1, 7, 15, 5, 7, 15, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        score = row.scoreBefore;
        shots = row.shotsBefore;
        player.Speed = row.speedBefore;
        // Starting at 3 and expecting 4 tells adding one apart from setting the count to one.
        collected = 3;
        present.TicksLeft = 10;
        // A present that expires lowers PresentsTotal, while one that is picked up must leave it
        // alone, hence the same 20 after the call.
        map.PresentsTotal = 20;
        game.RandSeed(1);
        // Read after the reseed, so that a single number drawn during the pickup would change the
        // state and fail the comparison below.
        const std::uint64_t stateBefore = game.Generator.State();

        PickUp(row.kind);

        EXPECT_EQ(score, row.score);
        EXPECT_EQ(shots, row.shots);
        EXPECT_EQ(player.Speed, row.speed);
        EXPECT_EQ(collected, 4);
        EXPECT_EQ(present.TicksLeft, 0);
        EXPECT_EQ(present.Kind, row.kind);
        EXPECT_EQ(map.PresentsTotal, 20);
        EXPECT_EQ(ghosts.Count(), 1);
        EXPECT_FALSE(ghosts[0].Frozen);
        EXPECT_EQ(game.Generator.State(), stateBefore) << "no random number is needed";
    }
}

// The speed carries over from one round to the next: 5 goes to 4, 3, 2 and 1, and the fifth
// present takes it from 1 to 10 instead of 0.
TEST_F(Pickup, FiveSpeedDownsFromTheStartingSpeedEndAtTen) {
    const std::int32_t expected[] = {4, 3, 2, 1, 10};
    for (const std::int32_t speed : expected) {
        // The round before left this at 0, so the present is put back on the board.
        present.TicksLeft = 10;
        PickUp(pkSpeedDown);
        EXPECT_EQ(player.Speed, speed);
    }
    EXPECT_EQ(collected, 5);
}

TEST_F(Pickup, OnlyAPresentThatSharesAreaWithThePlayerIsPickedUp) {
    // The player's square is (300, 200)-(340, 240).
    struct Row {
        const char* name;
        std::int32_t w, h;
        std::int32_t dx, dy; // present corner relative to the player's
        bool picked;
    };
    // Squares are half open, so a common edge is no overlap. With dx = 39 the present starts at
    // 339 and shares column 339 with the player, whose right edge is 340; with dx = 40 it starts
    // at 340 and shares nothing. The 80-wide picture at dx = -79 covers 221 to 301 and reaches
    // column 300, so the present's real size counts, not a fixed 40 x 40.
    const Row rows[] = {
        {"40 x 40 overlapping by one column", 40, 40, 39, 0, true},
        {"40 x 40 sharing the right edge", 40, 40, 40, 0, false},
        {"40 x 40 overlapping by one row", 40, 40, 0, -39, true},
        {"40 x 40 sharing the top edge", 40, 40, 0, -40, false},
        {"a wide picture reaching in from the left", 80, 10, -79, 5, true},
        {"a wide picture ending at the left edge", 80, 10, -80, 5, false},
        {"an empty picture inside the player", 0, 0, 10, 10, false},
        {"a picture with no height inside the player", 40, 0, 10, 10, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        collected = 0;
        score = 0;
        present.Picture.SetSize(row.w, row.h);
        present.Kind = pkCoin;
        present.TicksLeft = 10;
        // PickUp is not used here because it fixes the offset at 20 columns, and the offset is
        // what these rows vary.
        present.X = player.X + row.dx;
        present.Y = player.Y + row.dy;
        TPresentWorld world = World();
        present.CheckForPickup(world);
        EXPECT_EQ(collected, row.picked ? 1 : 0);
        EXPECT_EQ(present.TicksLeft, row.picked ? 0 : 10);
        EXPECT_EQ(score, row.picked ? 500 : 0);
    }
}

// Predicts the chest's outcome with a second generator started from the same seed. The chest draws
// a kind from 1 to 8 and draws again whenever it gets its own kind, 2, so it cannot turn into
// another chest. The kind it becomes stays in present.Kind, and each check below then works out
// the expected effect from that kind.
TEST_F(Pickup, TheChestBecomesAnotherKindAndGivesItsEffect) {
    std::set<std::int32_t> seen;
    for (std::uint64_t seed = 0; seed < 300; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        score = 0;
        shots = 15;
        player.Speed = 5;
        // A stop or TNT from an earlier seed leaves this ghost frozen, and frozen ghosts are
        // passed over, so without the reset later seeds would show no effect on it.
        ghosts[0].Frozen = false;
        ghosts[0].FreezeTicks = 0;
        ghosts[0].Level = 10;
        ghosts[0].Speed = 2;
        // Counted again for each seed, because ghosts added by earlier skulls stay in the list.
        const std::int32_t ghostsBefore = ghosts.Count();
        present.TicksLeft = 10;
        game.RandSeed(seed);
        TRandomGenerator ref(seed);
        // Starting at 2 makes the loop draw at least once, and it goes on until the number is
        // something else, just as the chest does.
        std::int32_t expected = 2;
        while (expected == 2) expected = ref.Below(8) + 1;

        PickUp(pkChest);

        ASSERT_EQ(present.Kind, expected);
        seen.insert(present.Kind);
        EXPECT_EQ(score, present.Kind == pkCoin ? 500 : 0);
        EXPECT_EQ(shots, present.Kind == pkAmmo ? 16 : 15);
        EXPECT_EQ(ghosts.Count(), ghostsBefore + (present.Kind == pkSkull ? 1 : 0));
        EXPECT_EQ(player.Speed, present.Kind == pkSpeedDown ? 4 : present.Kind == pkSpeedUp ? 6 : 5);
        // Stop and TNT both freeze, so the level tells them apart: TNT takes it from 10 to 8 and
        // stop leaves it at 10.
        EXPECT_EQ(ghosts[0].Frozen, present.Kind == pkStop || present.Kind == pkTNT);
        EXPECT_EQ(ghosts[0].Level, present.Kind == pkTNT ? 8 : 10);
    }
    // The per-seed checks would also hold if some kind never came up, so this makes sure that the
    // 300 seeds reached all seven possible outcomes.
    EXPECT_EQ(seen, (std::set<std::int32_t>{1, 3, 4, 5, 6, 7, 8}));
}

// The length is Below(125) * 2 + 200: a draw of 0 gives 200 and a draw of 124 gives 448. Ghosts
// that are already frozen keep their remaining ticks and use up no random number.
TEST_F(Pickup, StopFreezesEveryUnfrozenGhostForAnEvenTwoHundredToFourFortyEight) {
    ghosts.Add(game, "1.bmp", 100, 400, 10);
    ghosts.Add(game, "2.bmp", 200, 400, 10);
    ghosts.Add(game, "1.bmp", 300, 400, 10);
    std::set<std::int32_t> values;
    for (std::uint64_t seed = 0; seed < 200; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        // Each seed needs ghosts that are not frozen, or the stop would pass over those frozen in
        // the round before.
        for (int i = 0; i < ghosts.Count(); ++i) {
            ghosts[i].Frozen = false;
            ghosts[i].FreezeTicks = 0;
            ghosts[i].Level = 10;
            ghosts[i].Speed = 2;
        }
        // Standing between ghosts 0 and 2 in the list, it shows that a skipped ghost draws
        // nothing: ghost 2 must get the second number, not the third.
        ghosts[1].Frozen = true; // already frozen by a shot
        ghosts[1].FreezeTicks = 37;
        ghosts[1].Level = 9;
        ghosts[1].Speed = 3;
        present.TicksLeft = 10;
        game.RandSeed(seed);
        TRandomGenerator ref(seed);

        PickUp(pkStop);

        // The order matters, because each pass draws the next number from ref and must meet the
        // ghosts in the order the stop does.
        for (const int i : {0, 2, 3}) {
            SCOPED_TRACE(testing::Message() << "ghost " << i);
            const TSprite& g = ghosts[i];
            EXPECT_TRUE(g.Frozen);
            EXPECT_EQ(g.FreezeTicks, ref.Below(125) * 2 + 200) << "one number per unfrozen ghost, in list order";
            EXPECT_EQ(g.FreezeTicks % 2, 0);
            EXPECT_GE(g.FreezeTicks, 200);
            EXPECT_LE(g.FreezeTicks, 448);
            EXPECT_EQ(g.Level, 10);
            EXPECT_EQ(g.Speed, 2);
            values.insert(g.FreezeTicks);
        }
        // Equal states mean that nothing was drawn beyond the three numbers taken from ref.
        EXPECT_EQ(game.Generator.State(), ref.State());
        EXPECT_TRUE(ghosts[1].Frozen);
        EXPECT_EQ(ghosts[1].FreezeTicks, 37);
        EXPECT_EQ(ghosts[1].Level, 9);
        EXPECT_EQ(ghosts[1].Speed, 3);
    }
    // 200 seeds with three ghosts give 600 samples over 125 possible lengths, so more than 100
    // different ones is an easy mark for an even spread.
    EXPECT_GT(values.size(), 100u) << "the freeze lengths should spread over the range";
}

TEST_F(Pickup, TntLowersLevelFreezesAndSetsSpeedFromTheNewLevel) {
    struct Row {
        std::int32_t level, speed;
        bool frozen;
        std::int32_t freezeTicksBefore;
        std::int32_t newLevel, newSpeed, freezeTicks;
    };
    // The new level is two lower but at least 1. The new speeds fit (14 - new level) / 2 rounded
    // down: level 8 gives 3 and level 1 gives 6. The freeze fits 302 - 50 * speed with the speed
    // from before the hit, and at least 2: speed 2 gives 202, speed 6 gives 2, and speed 7 would
    // give -48 and so gets 2. Taking the speed after it was changed would give other lengths.
    const Row rows[] = {
        {10, 2, false, 0, 8, 3, 202}, {9, 3, false, 0, 7, 3, 152}, {8, 4, false, 0, 6, 4, 102},
        {7, 5, false, 0, 5, 4, 52},   {6, 6, false, 0, 4, 5, 2},   {5, 2, false, 0, 3, 5, 202},
        {4, 2, false, 0, 2, 6, 202},  {3, 2, false, 0, 1, 6, 202}, {2, 2, false, 0, 1, 6, 202},
        {1, 2, false, 0, 1, 6, 202},
        // A Kind 2 ghost racing with the present: the shortest even freeze, so it thaws.
        {10, 7, false, 0, 8, 3, 2},
        // Already frozen: left exactly as it was.
        {10, 2, true, 50, 10, 2, 50},
    };
    // Every row is a ghost of one list, all hit by the same present.
    const std::int32_t first = ghosts.Count();
    for (const Row& row : rows) {
        ghosts.Add(game, "1.bmp", 100, 400, 10);
        TSprite& g = ghosts.Last();
        g.Level = row.level;
        g.Speed = row.speed;
        g.Frozen = row.frozen;
        g.FreezeTicks = row.freezeTicksBefore;
    }
    // Read after the ghosts are in the list, so that it covers the pickup alone and not the making
    // of the sprites.
    const std::uint64_t stateBefore = game.Generator.State();
    PickUp(pkTNT);
    EXPECT_EQ(game.Generator.State(), stateBefore) << "TNT needs no random number";
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(testing::Message() << "Level " << row.level << ", Speed " << row.speed
                                        << (row.frozen ? ", frozen" : ""));
        // The ghost from SetUp comes before the rows, so row i is found at first + i.
        const TSprite& g = ghosts[first + static_cast<std::int32_t>(i)];
        EXPECT_TRUE(g.Frozen);
        EXPECT_EQ(g.Level, row.newLevel);
        EXPECT_EQ(g.Speed, row.newSpeed);
        EXPECT_EQ(g.FreezeTicks, row.freezeTicks);
    }
}

// Replays the placing with a reference generator and expects the same place and the same final
// state. The ghosts pile up in the list from seed to seed and are not avoided, since the replay
// tests the player and the walls alone.
TEST_F(Pickup, TheSkullAddsALevelTenKindThreeGhostClearOfThePlayerAndTheWalls) {
    map.Walls = {Rect(40, 40, 640, 100), Rect(100, 250, 400, 300), Rect(450, 100, 470, 480)};
    const TPoint players[] = {{300, 200}, {40, 120}, {560, 360}, {0, 0}};
    for (const TPoint at : players) {
        SCOPED_TRACE(testing::Message() << "player at " << at.X << "," << at.Y);
        player.X = at.X;
        player.Y = at.Y;
        // The player's square with 40 pixels added on each side: (300, 200) gives (260, 160)-(380,
        // 280). The ghost is tested against it with 5 pixels off its left and right, but against
        // walls with its full square.
        const TRect keepOut = Rect(at.X - 40, at.Y - 40, at.X + 80, at.Y + 80);
        for (std::uint64_t seed = 0; seed < 40; ++seed) {
            present.TicksLeft = 10;
            const std::int32_t before = ghosts.Count();
            game.RandSeed(seed);
            TRandomGenerator ref(seed);

            PickUp(pkSkull);

            ASSERT_EQ(ghosts.Count(), before + 1);
            const TSprite& g = ghosts.Last();
            EXPECT_EQ(g.Kind, 3);
            EXPECT_EQ(g.Level, 10);
            EXPECT_TRUE(g.HasFrames());
            EXPECT_FALSE(Touches(Rect(g.X + 5, g.Y, g.X + 35, g.Y + 40), keepOut)) << g.X << "," << g.Y;
            for (const TRect& wall : map.Walls) EXPECT_FALSE(Touches(g.Square(), wall)) << g.X << "," << g.Y;

            // The new sprite's direction first, then X and Y for every try of the place.
            EXPECT_EQ(g.Direction, ref.Below(4) + 1);
            std::int32_t x = 0;
            std::int32_t y = 0;
            bool taken = true;
            // Ends as soon as one try is clear, so the walls above must leave room for some place;
            // on a level without room this replay would not stop.
            while (taken) {
                x = ref.Below(560) + 40;
                y = ref.Below(360) + 40;
                taken = Touches(Rect(x + 5, y, x + 35, y + 40), keepOut);
                // The old value is kept through the "or", so a wall that is clear cannot undo a
                // hit on an earlier wall or on the player.
                for (const TRect& wall : map.Walls) taken = Touches(Rect(x, y, x + 40, y + 40), wall) || taken;
            }
            EXPECT_EQ(g.X, x);
            EXPECT_EQ(g.Y, y);
            EXPECT_EQ(game.Generator.State(), ref.State()) << "seed " << seed;
        }
    }
}

// With no place clear of the walls the search cannot succeed, yet a ghost is still added. The
// walls are then given up, but the distance to the player still holds, also for players in or near
// the corners.
TEST_F(Pickup, TheSkullsGhostStillComesOnALevelThatIsAllWallButNeverOnThePlayer) {
    map.Walls = {Rect(0, 0, 640, 480)};
    const TPoint players[] = {{300, 200}, {40, 40}, {0, 0}, {600, 440}, {80, 60}};
    for (const TPoint at : players) {
        SCOPED_TRACE(testing::Message() << "player at " << at.X << "," << at.Y);
        player.X = at.X;
        player.Y = at.Y;
        present.TicksLeft = 10;
        const std::int32_t before = ghosts.Count();
        PickUp(pkSkull);
        ASSERT_EQ(ghosts.Count(), before + 1);
        const TSprite& g = ghosts.Last();
        EXPECT_EQ(g.Kind, 3);
        const TRect keepOut = Rect(at.X - 40, at.Y - 40, at.X + 80, at.Y + 80);
        EXPECT_FALSE(Touches(Rect(g.X + 5, g.Y, g.X + 35, g.Y + 40), keepOut)) << g.X << "," << g.Y;
        // Neither number is reset between players, so after the first skull there are two ghosts
        // and one pickup; the 1 taken off is the ghost from SetUp.
        EXPECT_EQ(collected, static_cast<std::int32_t>(ghosts.Count() - 1));
    }
}

TEST_F(Pickup, TheSkullsGhostIsAddedEvenWithoutItsStrip) {
    // The skull's ghost uses this strip, which the base SetUp wrote; with the file gone the ghost
    // has no frames but must still be added and counted.
    std::filesystem::remove(dir.Path() / "3.bmp");
    const std::int32_t before = ghosts.Count();
    PickUp(pkSkull);
    ASSERT_EQ(ghosts.Count(), before + 1);
    EXPECT_FALSE(ghosts.Last().HasFrames());
    EXPECT_EQ(collected, 1);
}

// Whole ticks of the game.
class PickupGame : public test::StartedGame {
public:
    // Speed 0 keeps the player at its starting place during the tick, so the distances worked out
    // in these tests hold when the pickup is checked.
    explicit PickupGame(const std::string& mapLines) : StartedGame(mapLines, 21) { Form().Player().Speed = 0; }
    // Sets the present directly, so its kind, place and ticks are exact and do not depend on the
    // random placing. The picture has to be loaded because its size decides what the present
    // touches.
    void Put(std::int32_t kind, std::int32_t x, std::int32_t y, std::int32_t ticks) {
        TPowerUp& p = Form().ThePowerUp;
        p.Picture.LoadFromFile(PowerUpPictureFile(kind));
        p.Picture.Transparent = true;
        p.Picture.TransparentColor = test::kKey;
        p.Kind = kind;
        p.X = x;
        p.Y = y;
        p.TicksLeft = ticks;
    }
};

TEST(PickupInGame, APresentCarriedOntoThePlayerIsPickedUpInThatTick) {
    // The player stands at (250, 350). A frozen ghost beside it touches it without ending the
    // game; the present touches only the ghost until the ghost carries it.
    PickupGame game("Presents:10,0;\nGhost:1.bmp,280,350;\nPowerUpTimer:0\n");
    TSprite& ghost = game.Form().Ghosts[0];
    ghost.Frozen = true;
    ghost.FreezeTicks = 100;
    // The present covers columns 315 to 355: it overlaps the ghost (280 to 320) but not the player
    // (250 to 290). Carried to 280 it overlaps the player by ten columns, so the pickup in this
    // tick depends on the carrying being done before the check.
    game.Put(pkCoin, 315, 350, 30);
    game.rig.Tick();
    const TPowerUp& present = game.Form().ThePowerUp;
    EXPECT_EQ(present.X, 280);
    EXPECT_EQ(game.Form().PresentsCollected, 1);
    EXPECT_EQ(game.Form().Score, 500);
    // The pickup sets 0 and the countdown later in the tick makes it -1. Expiry is the step from 1
    // to 0, so it is not counted and the total stays at 10.
    EXPECT_EQ(present.TicksLeft, -1);
    EXPECT_EQ(game.Form().TheMap->PresentsTotal, 10);
    EXPECT_TRUE(game.Form().MainGameTimer.Enabled());
}

TEST(PickupInGame, APickupOnThePresentsLastTickDoesNotCountAsExpiry) {
    // One tick left is the tight case: without the pickup the countdown would reach 0 in this tick
    // and lower the total to 9.
    for (const std::int32_t ticksLeft : {1, 2, 30}) {
        SCOPED_TRACE(testing::Message() << ticksLeft << " ticks left");
        PickupGame game("Presents:10,0;\nPowerUpTimer:0\n");
        game.Put(pkAmmo, 260, 350, ticksLeft);
        game.rig.Tick();
        EXPECT_EQ(game.Form().ShotsLeft, kStartShots + 1);
        EXPECT_EQ(game.Form().ThePowerUp.TicksLeft, -1);
        EXPECT_EQ(game.Form().TheMap->PresentsTotal, 10);
        // Erased before the frame was shown.
        EXPECT_EQ(game.Form().TheMap->FrameBitmap.Pixel(299, 370), test::kGround);
    }
}

TEST(PickupInGame, TheSkullsGhostDoesNotEndTheGameInTheTickItComes) {
    for (const std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        PickupGame game("PowerUpTimer:0\n");
        // Reseeded after the start, so the tick's draws, and with them the ghost's place, follow
        // from this seed and not from what starting the game used up.
        game.Form().Game.RandSeed(seed);
        game.Put(pkSkull, 260, 350, 30);
        game.rig.Tick();
        ASSERT_EQ(game.Form().Ghosts.Count(), 1);
        EXPECT_EQ(game.Form().Ghosts[0].Kind, 3);
        // A lost game would stop this timer and set the message. The new ghost's place is kept 40
        // pixels away from the player's square, so its arrival cannot count as a catch.
        EXPECT_TRUE(game.Form().MainGameTimer.Enabled());
        EXPECT_TRUE(game.Form().GameOverMessage.empty());
    }
}

} // namespace
} // namespace yr
