// The crosshair, the aim test and the shot.
#include "platform/Random.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace yr {
namespace {

// Pins down which ghost the crosshair picks, what a click costs and what a hit does. Start builds
// a level and stops its ghosts, so the positions in the level text hold. Tests then set MousePos
// and call CheckForAim or DXDraw1Click directly, or move rig.pointer and let Tick carry it to the
// form. The tables of shots build a fresh rig per case, since a shot alters the ghost and the shot
// count.
class Aiming : public testing::Test {
protected:
    test::ScopedLevelDir dir;
    test::GameRig rig;
    TForm1* form = nullptr;

    void Start(const std::string& ghosts) {
        form = &rig.CreateOn(dir, ghosts, 11);
        for (int i = 0; i < form->Ghosts.Count(); ++i) form->Ghosts[i].Speed = 0;
    }
};

TEST_F(Aiming, TheAimSquareOverlapsFromMinus29ToPlus19) {
    Start("Ghost:1.bmp,200,200;\n");
    struct Case {
        int dx, dy;
        std::int32_t index;
    };
    // Offsets are pointer minus ghost, so with the ghost at 200 an X from 171 to 219 hits. One
    // form serves all rows, so a miss after a hit (20 after 19) also shows the lit frame going
    // out.
    const Case cases[] = {{-30, 0, -1}, {-29, 0, 0}, {0, 0, 0},   {19, 0, 0},   {20, 0, -1},
                          {0, -30, -1}, {0, -29, 0}, {0, 19, 0},  {0, 20, -1},  {19, 19, 0}, {20, 20, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        form->MousePos = TPoint{200 + c.dx, 200 + c.dy};
        EXPECT_EQ(form->CheckForAim(), c.index);
        EXPECT_EQ(form->Crosshair().AnimFrame, c.index >= 0 ? 1 : 0);
    }
}

TEST_F(Aiming, TheLastGhostUnderTheAimCountsEvenWhenFrozen) {
    Start("Ghost:1.bmp,200,200;\nGhost:1.bmp,210,205;\n");
    // Offset 0,0 from ghost 0 and -10,-5 from ghost 1: both lie under the aim, and the higher
    // index wins.
    form->MousePos = TPoint{200, 200};
    EXPECT_EQ(form->CheckForAim(), 1);
    form->Ghosts[1].Frozen = true;
    form->Ghosts[1].FreezeTicks = 50;
    EXPECT_EQ(form->CheckForAim(), 1);
    EXPECT_EQ(form->Crosshair().AnimFrame, 1) << "lit over a frozen ghost";
    const int shots = form->ShotsLeft;
    form->DXDraw1Click();
    EXPECT_EQ(form->ShotsLeft, shots) << "the frozen ghost on top blocks the shot";
    EXPECT_FALSE(form->Ghosts[0].Frozen);
    EXPECT_EQ(form->Crosshair().Direction, 1);
}

TEST_F(Aiming, AClickWithoutShotsChangesNothing) {
    Start("Ghost:1.bmp,200,200;\n");
    form->ShotsLeft = 0;
    form->MousePos = TPoint{200, 200};
    form->Crosshair().AnimFrame = 0;
    form->Crosshair().AnimCounter = 2;
    // A shot can draw from this generator, so an equal state shows that the refused click drew
    // nothing and later random choices do not shift.
    const std::uint64_t randomBefore = form->Game.Generator.State();
    form->DXDraw1Click();
    EXPECT_EQ(form->Crosshair().AnimFrame, 0);
    EXPECT_EQ(form->Crosshair().AnimCounter, 2);
    EXPECT_FALSE(form->Ghosts[0].Frozen);
    EXPECT_EQ(form->ShotsLeft, 0);
    EXPECT_EQ(form->Game.Generator.State(), randomBefore);
}

TEST_F(Aiming, AMissStillStepsTheAnimation) {
    Start("Ghost:1.bmp,200,200;\n");
    form->MousePos = TPoint{400, 400};
    form->Crosshair().AnimFrame = 1;
    form->DXDraw1Click();
    EXPECT_EQ(form->Crosshair().AnimFrame, 0);
    EXPECT_EQ(form->ShotsLeft, 15);
}

TEST_F(Aiming, TheFiringRunPlaysFramesTwoToSevenThenIdles) {
    Start("Ghost:1.bmp,300,100;\n");
    rig.Tick(); // the start tick
    rig.pointer.pos = TPoint{300, 100};
    rig.Tick();
    form->DXDraw1Click();
    ASSERT_EQ(form->Crosshair().Direction, 2);
    // Direction 2 frame 0 counts as 2, Direction 4 frame 1 as 7, idle as 0. Frame 2 lasts two
    // ticks and 3 to 7 three each: 2 + 5 * 3 = 17 ticks before the idle one.
    const int frameAfter[] = {2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7, 0};
    rig.pointer.pos = TPoint{500, 300}; // away from the ghost: the picture stays where it fired
    for (int t = 0; t < 18; ++t) {
        rig.Tick();
        const TSprite& c = form->Crosshair();
        EXPECT_EQ((c.Direction - 1) * 2 + c.AnimFrame, frameAfter[t]) << "tick " << t + 1 << " after the click";
        if (t < 17) {
            EXPECT_EQ(c.X, 300) << "tick " << t + 1;
        }
    }
    EXPECT_EQ(form->Crosshair().AnimCounter, 0);
    rig.Tick();
    EXPECT_EQ(form->Crosshair().X, 500) << "idle again: follows the pointer";
}

TEST_F(Aiming, AShotFadesFreezesAndSpeedsTheGhost) {
    struct Case {
        std::int32_t level, speed;
        std::int32_t newLevel, freeze, newSpeed;
    };
    // Level drops by one but not below 1. The freeze follows the speed before the shot, 302 - 30 *
    // speed in these rows: 7 gives 92. The new speed goes with the new level: speeds 2 and 7 both
    // become 2 when level 10 falls to 9.
    const Case cases[] = {{3, 2, 2, 242, 6}, {1, 2, 1, 242, 6}, {10, 2, 9, 242, 2}, {10, 7, 9, 92, 2},
                          {6, 4, 5, 182, 4}, {4, 5, 3, 152, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " speed " << c.speed);
        test::ScopedLevelDir local;
        test::WriteStandardLevel(local, "maze.bmp\nGhost:1.bmp,200,200;\n");
        test::GameRig r;
        TForm1& f = r.Create(3);
        TSprite& ghost = f.Ghosts[0];
        ghost.Level = c.level;
        ghost.Speed = c.speed;
        f.MousePos = TPoint{200, 200};
        f.DXDraw1Click();
        EXPECT_EQ(ghost.Level, c.newLevel);
        EXPECT_TRUE(ghost.Frozen);
        EXPECT_EQ(ghost.FreezeTicks, c.freeze);
        EXPECT_EQ(ghost.Speed, c.newSpeed);
        EXPECT_EQ(f.ShotsLeft, 14);
        EXPECT_EQ(f.Crosshair().Direction, 2);
        EXPECT_EQ(f.Crosshair().AnimFrame, 0);
    }
}

TEST_F(Aiming, AFastGhostTurnsTowardsThePlayer) {
    struct Case {
        std::int32_t playerDx, playerDy;
        int direction; // 0: the random one stays
    };
    // Player minus ghost: more than 80 right or down, or more than 40 left or up, turns the ghost
    // that way. When both axes qualify the vertical one wins, so 200,-41 gives 1 (up).
    const Case cases[] = {{80, 0, 0},   {81, 0, 2},  {-40, 0, 0},  {-41, 0, 4}, {0, 80, 0},
                          {0, 81, 3},   {0, -40, 0}, {0, -41, 1},  {200, 200, 3}, {-200, -200, 1}, {200, -41, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.playerDx << "," << c.playerDy);
        test::ScopedLevelDir local;
        test::WriteStandardLevel(local, "maze.bmp\nGhost:1.bmp,300,200;\n");
        test::GameRig r;
        TForm1& f = r.Create(21);
        TSprite& ghost = f.Ghosts[0];
        ghost.Level = 2;
        f.Player().X = 300 + c.playerDx;
        f.Player().Y = 200 + c.playerDy;
        f.MousePos = TPoint{300, 200};
        // Copied before the click so the replay can repeat the draw. The rows expecting a random
        // direction rely on it being the shot's first draw.
        const TRandomGenerator before = f.Game.Generator;
        f.DXDraw1Click();
        TRandomGenerator replay = before;
        const int randomDirection = replay.Below(4) + 1;
        EXPECT_EQ(ghost.Speed, 6);
        EXPECT_EQ(ghost.Direction, c.direction == 0 ? randomDirection : c.direction);
    }
}

} // namespace
} // namespace yr
