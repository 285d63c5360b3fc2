// One tick: what runs in what order, what ends up in the frame and on the display.
#include "platform/Random.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace yr {
namespace {

// Each test plays a small level tick by tick and then looks at the frame's pixels, the random
// generator's state and the display's counters. Start has to come first, because it writes the
// level, builds the game and sets the form pointer the rest works through. The first tick only
// puts the level picture up, so a test that wants a game step ticks at least twice. Between ticks
// the tests change sprites, keys, pointer or display state directly, and an unchanged generator
// state is their sign that no game step ran. The toggle tests further down build on the same
// fixture and call the key handler themselves.
class FrameLoop : public testing::Test {
protected:
    // Declared before the rig, so it is destroyed after it and the level folder outlives the game
    // that reads from it.
    test::ScopedLevelDir dir;
    test::GameRig rig;
    // Null until Start has run; it points at the form CreateOn returned and owns nothing.
    TForm1* form = nullptr;

    void Start(const std::string& body) {
        form = &rig.CreateOn(dir, body, 5);
    }
    // Draws the level picture onto a fresh surface, so it comes back as the same 16-bit pixels the
    // display surface holds and the two pages can be compared whole.
    [[nodiscard]] std::vector<std::uint16_t> BackgroundPage() const {
        TSurface page;
        page.Draw(0, 0, form->TheMap->Background);
        return page.Pixels();
    }
};

TEST_F(FrameLoop, TheFirstTickOnlyPutsTheLevelPictureUp) {
    Start("Ghost:1.bmp,100,100;\nPowerUpTimer:2\nPowerUpDuration:5\nPowerUp:1\n");
    const std::uint64_t randomBefore = form->Game.Generator.State();
    rig.Tick();
    EXPECT_EQ(form->DXDraw1.Surface().Pixels(), BackgroundPage());
    EXPECT_EQ(form->Game.Generator.State(), randomBefore) << "no game step ran";
    EXPECT_EQ(form->Player().X, 250);
    EXPECT_EQ(form->Player().Y, 350);
    // The level picture reaches the surface without a present, so the count starts only with the
    // second tick.
    EXPECT_EQ(rig.display.presentCount, 0);
    EXPECT_EQ(form->MainGameTimer.Interval(), 25u);
    rig.Tick();
    EXPECT_NE(form->Game.Generator.State(), randomBefore);
    EXPECT_EQ(rig.display.presentCount, 1);
}

TEST_F(FrameLoop, NothingIsLeftBehindInTheFrame) {
    // Everything drawn in a tick is erased before anything moves in the next: the frame is
    // always the level picture plus what stands at its current place.
    Start("Ghost:1.bmp,100,100;\nGhost:2.bmp,500,300;\nGhost:1.bmp,620,40;\nPowerUpTimer:3\nPowerUpDuration:30\n"
          "PowerUp:1\nPowerUp:6\n");
    // This ghost starts at x 620, so its 40 pixels already reach past the right edge at 640.
    // Sending it right makes it go on over the edge, which is what the shifted squares below are
    // for.
    form->Ghosts[2].Direction = dirRight;
    rig.keyboard.held = {vk::Left};
    const TBitmap& frame = form->TheMap->FrameBitmap;
    const TBitmap& ground = form->TheMap->Background;
    for (int tick = 0; tick < 200; ++tick) {
        // Sweeps the pointer over and past the frame: x runs from -30 to 663 and y from -10 to
        // 488, so the crosshair is also drawn and erased where it is cut off at an edge.
        rig.pointer.pos = TPoint{(tick * 7) % 700 - 30, (tick * 3) % 500 - 10};
        if (tick == 100) rig.keyboard.held = {vk::Up};
        rig.Tick();
        // A ghost that catches the player turns the timer off. Alt+Enter starts the game again, so
        // that all 200 ticks really move something.
        if (!form->MainGameTimer.Enabled()) form->DXDraw1KeyUp(vk::Return, TShiftState{true, false, false});
        std::vector<TRect> occupied;
        const auto addSquare = [&](std::int32_t x, std::int32_t y) {
            // A sprite over a side edge shows on the other side too. At x 620 the copy shifted by
            // -640 covers -20 to 19, which accounts for the pixels at the left edge.
            for (const int shift : {-640, 0, 640}) occupied.push_back(Rect(x + shift, y, x + shift + 40, y + 40));
        };
        for (int i = 0; i < form->Ghosts.Count(); ++i) addSquare(form->Ghosts[i].X, form->Ghosts[i].Y);
        addSquare(form->Player().X, form->Player().Y);
        addSquare(form->Crosshair().X, form->Crosshair().Y);
        // With TicksLeft at 0 no present is on the board, so its last square gets no allowance and
        // must show bare ground again.
        if (form->ThePowerUp.TicksLeft > 0) addSquare(form->ThePowerUp.X, form->ThePowerUp.Y);
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                // Only pixels that differ from the ground need a sprite to explain them. The check
                // finds leftovers; it does not notice a sprite that was not drawn.
                if (frame.Pixel(x, y) == ground.Pixel(x, y)) continue;
                bool covered = false;
                // Right and bottom are exclusive: a square at x 100 covers 100 to 139.
                for (const TRect& r : occupied) covered = covered || (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom);
                ASSERT_TRUE(covered) << "stale pixel at " << x << "," << y << " after tick " << tick + 1;
            }
        }
    }
}

TEST_F(FrameLoop, LayersGoGhostsPlayerPresentCrosshairThenText) {
    Start("Ghost:1.bmp,100,100;\nGhost:1.bmp,250,350;\n");
    for (int i = 0; i < 2; ++i) {
        TSprite& ghost = form->Ghosts[i];
        ghost.Frozen = true; // shares a square without ending the game
        ghost.FreezeTicks = 1000;
        // With no speed the ghosts stay on their squares, so the fixed pixels read below keep
        // their meaning.
        ghost.Speed = 0;
    }
    // The player stays at (250, 350), exactly over the second ghost.
    form->Player().Speed = 0;
    // A present touching the first ghost is carried onto its centre and drawn over it.
    form->ThePowerUp.Picture = test::SolidBitmap(40, 40, {1, 2, 3});
    form->ThePowerUp.X = 120;
    form->ThePowerUp.Y = 120;
    form->ThePowerUp.TicksLeft = 100;
    // This puts the crosshair over (120, 120) but not over (135, 135), so one present shows both
    // what lies above it and what it covers.
    rig.pointer.pos = TPoint{90, 90};
    // The first tick only shows the level picture; the second one draws the layers.
    rig.Tick(2);
    ASSERT_EQ(form->ThePowerUp.X, 100);
    const TSurface& s = form->DXDraw1.Surface();
    // Strips: crosshair blue, player red, ghosts green.
    EXPECT_EQ(s.Pixel(120, 120), FromRgb565(ToRgb565(20, 20, 206))) << "crosshair above the present";
    EXPECT_EQ(s.Pixel(135, 135), FromRgb565(ToRgb565(1, 2, 3))) << "present above the ghost";
    EXPECT_EQ(s.Pixel(265, 365).R, FromRgb565(ToRgb565(200, 0, 0)).R) << "player above the ghost";
    // Asserted rather than expected, because the next line reads the first call and must not do so
    // on an empty list.
    ASSERT_EQ(rig.text.calls.size(), 4u) << "then the text";
    EXPECT_EQ(rig.text.calls[0].Text, "Score:   0");
}

TEST_F(FrameLoop, ALostDisplayStandsStillUntilTheWindowHasFocus) {
    Start("Ghost:1.bmp,100,100;\nPowerUpTimer:2\nPowerUpDuration:5\nPowerUp:1\n");
    rig.Tick(3);
    rig.display.lost = true;
    rig.display.focused = false;
    const std::uint64_t randomBefore = form->Game.Generator.State();
    const TPoint player{form->Player().X, form->Player().Y};
    const int presents = rig.display.presentCount;
    rig.Tick(5);
    EXPECT_EQ(form->Game.Generator.State(), randomBefore);
    EXPECT_EQ((TPoint{form->Player().X, form->Player().Y}), player);
    // The one initialization is that of creating the game; without focus no rebuild is tried.
    EXPECT_EQ(rig.display.initializeCount, 1);
    EXPECT_EQ(rig.display.presentCount, presents);

    rig.display.focused = true;
    // A colour the game does not use, so finding black afterwards proves the style was set again
    // and not merely left alone.
    form->DXDraw1.Surface().Font.Color = {9, 9, 9};
    rig.Tick(); // rebuilds the display, still moves nothing
    EXPECT_EQ(rig.display.initializeCount, 2);
    EXPECT_EQ(form->Game.Generator.State(), randomBefore);
    EXPECT_EQ(form->DXDraw1.Surface().Font.Color, (TColor24{0, 0, 0})) << "the text style is applied again";
    EXPECT_EQ(form->DXDraw1.Surface().Font.Name, "Ariel");
    rig.Tick();
    EXPECT_NE(form->Game.Generator.State(), randomBefore);
    EXPECT_EQ(rig.display.presentCount, presents + 1);
}

TEST_F(FrameLoop, AnErrorInATickEndsThatTickOnly) {
    Start("PowerUpTimer:2\nPowerUpDuration:50\nPowerUp:1\n");
    // Spoiled only after the game was made, so the level loads and the error comes from inside a
    // tick, when the present's picture is read.
    dir.WriteText("items/coin.bmp", "not a bitmap");
    rig.Tick(40);
    // Each failing tick is shown and the next one runs.
    EXPECT_GT(rig.errors.messages.size(), 1u);
    for (const std::string& message : rig.errors.messages) EXPECT_NE(message.find("coin.bmp"), std::string::npos);
    EXPECT_TRUE(form->MainGameTimer.Enabled());
    EXPECT_EQ(form->ThePowerUp.TicksLeft, 0) << "a present whose picture failed never comes onto the board";
    // The kind is set even though nothing is on the board, so it is TicksLeft that tells whether a
    // present is there.
    EXPECT_EQ(form->ThePowerUp.Kind, 1);
}

// Calls the key handler directly, without a runner in between, so a switch takes effect at once
// and its exceptions reach the test.
class DisplayToggle : public FrameLoop {
protected:
    void Press(std::uint16_t key, TShiftState shift) { form->DXDraw1KeyUp(key, shift); }
    static constexpr TShiftState kAlt{true, false, false};
};

TEST_F(DisplayToggle, OnlyAltEnterToggles) {
    Start("");
    struct Case {
        std::uint16_t key;
        TShiftState shift;
        bool toggles;
    };
    // The last two cases hold other shift keys along with Alt: they do not prevent the switch, and
    // without Alt they do not cause it.
    const Case cases[] = {{vk::Return, {}, false},
                          {vk::Return, {false, true, true}, false},
                          {vk::A, kAlt, false},
                          {vk::Return, kAlt, true},
                          {vk::Return, {true, true, false}, true},
                          {vk::Return, {true, true, true}, true}};
    for (const Case& c : cases) {
        // Read anew for each case, since the switches of earlier cases stay in the count.
        const int before = rig.display.initializeCount;
        Press(c.key, c.shift);
        EXPECT_EQ(rig.display.initializeCount - before, c.toggles ? 1 : 0);
    }
}

TEST_F(DisplayToggle, TwoTogglesReturnToTheSameModeAndState) {
    Start("Ghost:1.bmp,100,100;\n");
    rig.Tick(10);
    const TPoint player{form->Player().X, form->Player().Y};
    const std::uint64_t randomBefore = form->Game.Generator.State();
    Press(vk::Return, kAlt);
    ASSERT_TRUE(rig.display.lastRequest.has_value());
    // The game starts in full screen, so the first toggle leads to the window and the second one
    // back.
    EXPECT_FALSE(rig.display.lastRequest->FullScreen);
    EXPECT_EQ(rig.display.lastRequest->Form.BorderStyle, TBorderStyle::bsDialog);
    EXPECT_EQ(rig.display.lastRequest->Form.ClientWidth, 640);
    EXPECT_EQ(rig.display.lastRequest->Form.ClientHeight, 480);
    EXPECT_EQ(rig.display.lastRequest->Form.Caption, "Yulerunner 2006");
    EXPECT_EQ(rig.display.lastRequest->Form.Position, TPosition::poScreenCenter);
    EXPECT_EQ(rig.display.hideCursorCount, 1);
    Press(vk::Return, kAlt);
    EXPECT_TRUE(rig.display.lastRequest->FullScreen);
    EXPECT_EQ(rig.display.lastRequest->Form.BorderStyle, TBorderStyle::bsNone);
    EXPECT_EQ(rig.display.hideCursorCount, 2);
    // Neither toggle runs a game step: position and generator are as they were before the first.
    EXPECT_EQ((TPoint{form->Player().X, form->Player().Y}), player);
    EXPECT_EQ(form->Game.Generator.State(), randomBefore);
    EXPECT_TRUE(form->MainGameTimer.Enabled());
    EXPECT_EQ(form->DXDraw1.Surface().Font.Name, "Ariel");
}

TEST_F(DisplayToggle, BeforeTheFirstTickTheStartHandlerResumes) {
    Start("");
    Press(vk::Return, kAlt);
    EXPECT_TRUE(form->MainGameTimer.Enabled());
    // The interval of 1 belongs to the start handler. Had the toggle put the frame clock in its
    // place, the level picture would never be drawn.
    EXPECT_EQ(form->MainGameTimer.Interval(), 1u);
    rig.Tick();
    EXPECT_EQ(form->MainGameTimer.Interval(), 25u);
    EXPECT_EQ(rig.display.presentCount, 0);
}

TEST_F(DisplayToggle, AfterAGameOverTheGameRunsAgain) {
    Start("Ghost:1.bmp,250,350;\n");
    // Ghost and player share the square (250, 350) and neither moves, so every game step finds
    // them touching.
    form->Ghosts[0].Speed = 0;
    form->Player().Speed = 0;
    rig.Tick(2);
    EXPECT_FALSE(form->MainGameTimer.Enabled());
    EXPECT_FALSE(form->GameOverMessage.empty());
    Press(vk::Return, kAlt);
    EXPECT_TRUE(form->MainGameTimer.Enabled());
    EXPECT_TRUE(form->GameOverMessage.empty());
    const int presents = rig.display.presentCount;
    rig.Tick();
    EXPECT_EQ(rig.display.presentCount, presents + 1);
    EXPECT_FALSE(form->MainGameTimer.Enabled()) << "the ghost still touches the player";
}

TEST_F(DisplayToggle, AFailedSwitchLeavesTheGameStoppedUntilTheNextToggle) {
    Start("");
    rig.Tick(2);
    rig.display.failNextInitialize = true;
    // The handler lets the failure through to its caller after the timer was stopped, so the game
    // stands still.
    EXPECT_THROW(Press(vk::Return, kAlt), EPlatformError);
    EXPECT_FALSE(form->MainGameTimer.Enabled());
    EXPECT_FALSE(form->DXDraw1.FullScreen) << "the new mode is kept";
    const int presents = rig.display.presentCount;
    rig.Tick(3);
    EXPECT_EQ(rig.display.presentCount, presents);
    // Since the failed switch had already changed FullScreen to false, this toggle asks for full
    // screen again.
    Press(vk::Return, kAlt);
    EXPECT_TRUE(form->DXDraw1.FullScreen);
    EXPECT_TRUE(form->MainGameTimer.Enabled());
}

} // namespace
} // namespace yr
