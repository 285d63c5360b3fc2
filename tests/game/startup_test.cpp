// Start-up builds the whole game in its fixed order, or stops with one clear error.
#include "level/TMapUnit.h"
#include "platform/Random.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace yr {
namespace {

TEST(StartUp, GivesTheStartingValues) {
    test::ScopedLevelDir dir;
    test::WriteStandardLevel(dir, "maze.bmp\nGhost:1.bmp,100,100;\nGhost:2.bmp,500,60;\nPresents:12,0;\n");
    test::GameRig rig;
    TForm1& form = rig.Create(99);
    EXPECT_TRUE(form.Created());
    EXPECT_EQ(form.ShotsLeft, 15);
    EXPECT_EQ(form.Score, 0);
    EXPECT_EQ(form.PresentsCollected, 0);
    EXPECT_EQ(form.MousePos, (TPoint{0, 0}));
    // The player and the crosshair are the two actors; ghosts have a list of their own.
    ASSERT_EQ(form.Actors.Count(), 2);
    ASSERT_EQ(form.Ghosts.Count(), 2);
    EXPECT_EQ(form.ThePowerUp.TicksLeft, 0);

    // Each sprite takes one draw as it is built: the ghosts in file order, then the player,
    // then the crosshair.
    TRandomGenerator reference(99);
    // The reference generator has the game's seed and must be asked in the same order. A sprite
    // built earlier, or one more draw in between, would shift the values that follow.
    const int ghost0 = reference.Below(4) + 1;
    const int ghost1 = reference.Below(4) + 1;
    const int player = reference.Below(4) + 1;
    EXPECT_EQ(form.Ghosts[0].Direction, ghost0);
    EXPECT_EQ(form.Ghosts[1].Direction, ghost1);
    EXPECT_EQ(form.Player().Direction, player);

    EXPECT_EQ(form.Player().X, 250);
    EXPECT_EQ(form.Player().Y, 350);
    EXPECT_EQ(form.Player().Speed, 5);
    EXPECT_EQ(form.Player().Level, 10);
    EXPECT_EQ(form.Crosshair().X, 0);
    // The crosshair's direction is 1 whatever was drawn for it, so it is not compared with the
    // reference.
    EXPECT_EQ(form.Crosshair().Direction, 1);
    EXPECT_EQ(form.Crosshair().Speed, 2);

    EXPECT_EQ(rig.display.initializeCount, 1);
    // Stops the test before the request is read if none was made.
    ASSERT_TRUE(rig.display.lastRequest.has_value());
    EXPECT_TRUE(rig.display.lastRequest->FullScreen);
    EXPECT_EQ(rig.display.lastRequest->BitCount, 16);
    EXPECT_EQ(rig.display.hideCursorCount, 1);
    EXPECT_TRUE(form.MainGameTimer.Enabled());
    EXPECT_EQ(form.MainGameTimer.Interval(), 1u);
    const TSurface& surface = form.DXDraw1.Surface();
    EXPECT_EQ(surface.Font.Name, "Ariel");
    EXPECT_EQ(surface.Font.Size, 18);
    EXPECT_EQ(surface.Font.Color, (TColor24{0, 0, 0}));
    EXPECT_EQ(surface.BrushStyle, TBrushStyle::bsClear);
    EXPECT_EQ(rig.display.presentCount, 0) << "nothing is shown during start-up";
}

TEST(StartUp, ALevelWithoutGhostsStillStarts) {
    test::ScopedLevelDir dir;
    test::WriteStandardLevel(dir, "maze.bmp\n");
    test::GameRig rig;
    // Without Ghost lines the list exists and is empty, so loops over it simply do nothing.
    EXPECT_EQ(rig.Create().Ghosts.Count(), 0);
}

TEST(StartUp, StopsWithAClearErrorAndNeverHalfBuilt) {
    struct Case {
        const char* name;
        std::function<void(test::ScopedLevelDir&)> prepare;
        std::string mustMention;
    };
    const Case cases[] = {
        {"no level file", [](test::ScopedLevelDir&) {}, "Map.map"},
        {"an empty level file", [](test::ScopedLevelDir& d) { d.WriteText("Map.map", ""); }, "Map.map:1:"},
        {"a bad number", [](test::ScopedLevelDir& d) { test::WriteStandardLevel(d, "maze.bmp\n\nRect:1,2,z,4;\n"); },
         "Map.map:3: 'z' is not a valid integer value"},
        {"an unreadable picture",
         [](test::ScopedLevelDir& d) {
             // The level is written first, so that the rubbish is the maze.bmp left on disk. It
             // starts with BM, the usual mark of a bitmap, so looking at the mark alone would not
             // reject it.
             test::WriteStandardLevel(d, "maze.bmp\n");
             d.WriteText("maze.bmp", "BM rubbish");
         },
         "maze.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScopedLevelDir dir;
        c.prepare(dir);
        test::GameRig rig;
        // Caught by hand because the message is examined as well as the type. Another type of
        // exception is not caught here and fails the test.
        try {
            rig.Create();
            ADD_FAILURE() << "started";
        } catch (const EPlatformError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mustMention), std::string::npos) << e.what();
        }
        // The rig still owns the form after Create has thrown, so it can be asked whether it
        // counts as created, and it must say no.
        ASSERT_TRUE(rig.form);
        EXPECT_FALSE(rig.form->Created());
    }
}

TEST(StartUp, AFullScreenThatCannotBeHadIsAnError) {
    test::ScopedLevelDir dir;
    test::WriteStandardLevel(dir, "maze.bmp\n");
    test::GameRig rig;
    // The level is complete here, so the refused display mode is the one thing that can stop the
    // start.
    rig.display.failNextInitialize = true;
    try {
        rig.Create();
        ADD_FAILURE() << "started";
    } catch (const EPlatformError& e) {
        // The full text is compared, not a part as in the cases above. The mode it names has the
        // 16 bits that a normal start requests.
        EXPECT_STREQ(e.what(), "Display mode cannot be changed (640x480 16bit)");
    }
}

} // namespace
} // namespace yr
