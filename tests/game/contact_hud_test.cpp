// Ghost contact, the game-over frame and the on-screen text.
#include "platform/Random.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace yr {
namespace {

// Checks when the player and a ghost touch, what the last frame shows after that, and the text
// drawn over the game. Start stops the ghosts and the player, so contact depends only on the
// coordinates a test gives. CheckForHit is called directly for the exact bounds, while the
// game-over tests reach it through ticks and then read the recorded text calls and the surface's
// pixels. The text test needs no contact and builds its own rig for each case.
class Contact : public testing::Test {
protected:
    test::ScopedLevelDir dir;
    test::GameRig rig;
    TForm1* form = nullptr;

    void Start(const std::string& body, std::string separator = ",") {
        form = &rig.CreateOn(dir, body, 17, std::move(separator));
        for (int i = 0; i < form->Ghosts.Count(); ++i) form->Ghosts[i].Speed = 0;
        form->Player().Speed = 0;
    }
};

TEST_F(Contact, TouchBoxesMeetWithinTheseBounds) {
    Start("Ghost:1.bmp,300,200;\n");
    struct Case {
        int dx, dy; // player minus ghost
        bool touches;
    };
    // Both boxes are 30 wide, so X touches up to 29 either way. The player's box starts 5 lower
    // than the ghost's and is 35 tall against 40, which makes Y uneven: at 34 its top is 39 below
    // the ghost's top and still inside, at 35 it is 40 and outside.
    const Case cases[] = {{0, 0, true},    {29, 0, true},   {-29, 0, true}, {30, 0, false}, {-30, 0, false},
                          {0, 34, true},   {0, 35, false},  {0, -39, true}, {0, -40, false}, {29, 34, true},
                          {-29, -39, true}, {30, 34, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        form->Player().X = 300 + c.dx;
        form->Player().Y = 200 + c.dy;
        // A touch stops the timer, so it is started again here; otherwise a miss after a touch
        // would find it already stopped.
        form->MainGameTimer.SetEnabled(true);
        EXPECT_EQ(form->CheckForHit(), c.touches ? 0 : -1);
        EXPECT_EQ(form->MainGameTimer.Enabled(), !c.touches);
    }
}

TEST_F(Contact, FrozenGhostsNeverEndTheGame) {
    Start("Ghost:1.bmp,250,350;\n");
    form->Ghosts[0].Frozen = true;
    // Far more than the 20 ticks run below, so the ghost cannot thaw during the test while it sits
    // on the player.
    form->Ghosts[0].FreezeTicks = 400;
    rig.Tick(20);
    EXPECT_TRUE(form->MainGameTimer.Enabled());
    EXPECT_TRUE(form->GameOverMessage.empty());
}

TEST_F(Contact, TheGameOverFrameNamesTheLastTouchingGhost) {
    // With the player at 250,350, ghosts 1 and 2 touch and ghosts 0 and 3 do not. The name must
    // therefore come from the last ghost that touches, not the first one or the last in the list.
    // Numbers count from 0.
    Start("Ghost:1.bmp,600,40;\nGhost:1.bmp,240,345;\nGhost:1.bmp,262,360;\nGhost:1.bmp,100,100;\n");
    rig.Tick(2);
    ASSERT_FALSE(form->MainGameTimer.Enabled());
    const std::string prefix = "Yulerunner has been ";
    const std::string& message = form->GameOverMessage;
    ASSERT_EQ(message.rfind(prefix, 0), 0u) << message;
    ASSERT_GE(message.size(), 11u);
    EXPECT_EQ(message.substr(message.size() - 11), " by Ghost 2");
    const std::string verb = message.substr(prefix.size(), message.size() - prefix.size() - 11);
    bool known = false;
    // Starts at 1, so a message using entry 0 fails unless a later entry has the same text.
    for (std::size_t i = 1; i < DeathVerbs.size(); ++i) known = known || verb == DeathVerbs[i];
    EXPECT_TRUE(known) << verb;

    // The message in near-white at (5, 410), then the HUD in black.
    ASSERT_EQ(rig.text.calls.size(), 5u);
    EXPECT_EQ(rig.text.calls[0].Text, message);
    EXPECT_EQ(rig.text.calls[0].X, 5);
    EXPECT_EQ(rig.text.calls[0].Y, 410);
    EXPECT_EQ(rig.text.calls[0].Font.Color, (TColor24{250, 250, 250}));
    for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ(rig.text.calls[i].Font.Color, (TColor24{0, 0, 0}));
    EXPECT_EQ(form->DXDraw1.Surface().Font.Color, (TColor24{0, 0, 0}));
    EXPECT_EQ(rig.display.presentCount, 1) << "the last frame is still shown";

    // Outlines: the player's box blue, ghost 2's red, their overlap white.
    const TSurface& s = form->DXDraw1.Surface();
    // Expected colours take the same trip through 5-6-5 bits as the drawn ones, so rounding cannot
    // make the comparison fail.
    const TColor24 blue = FromRgb565(ToRgb565(0, 0, 255));
    const TColor24 red = FromRgb565(ToRgb565(255, 0, 0));
    const TColor24 white = FromRgb565(ToRgb565(255, 255, 255));
    // Player box 255..285 x 355..390; ghost 2 box 267..297 x 360..400; overlap 267..285 x 360..390.
    EXPECT_EQ(s.Pixel(255, 356), blue);
    EXPECT_EQ(s.Pixel(260, 355), blue);
    EXPECT_EQ(s.Pixel(296, 399), red);
    EXPECT_EQ(s.Pixel(290, 360), red);
    EXPECT_EQ(s.Pixel(267, 370), white);
    EXPECT_EQ(s.Pixel(284, 389), white);
    EXPECT_EQ(s.Pixel(275, 375) == white, false) << "outlines only, no fill";
    // Ghost 1 touches too but is not outlined.
    EXPECT_NE(s.Pixel(245, 350), red);

    const int presents = rig.display.presentCount;
    rig.Tick(5);
    EXPECT_EQ(rig.display.presentCount, presents) << "no tick follows a game over";
}

TEST_F(Contact, ClicksStillWorkAfterAGameOver) {
    Start("Ghost:1.bmp,250,350;\nGhost:1.bmp,400,100;\n");
    rig.Tick(2);
    ASSERT_FALSE(form->MainGameTimer.Enabled());
    // Set directly, because with the timer stopped no tick brings the pointer to the form.
    form->MousePos = TPoint{400, 100};
    form->DXDraw1Click();
    EXPECT_TRUE(form->Ghosts[1].Frozen);
    EXPECT_EQ(form->ShotsLeft, 14);
}

TEST(Hud, TextsAndPlacesFollowTheLocalesSeparator) {
    struct Case {
        std::int64_t score;
        const char* separator;
        const char* text;
    };
    // Digits group in threes from the right and the minus sign is not counted, so -2500 becomes
    // -2,500. The separator may be longer than one byte, and the last score does not fit in 32
    // bits.
    const Case cases[] = {{0, ",", "Score:   0"},
                          {1234567, ",", "Score:   1,234,567"},
                          {1234567, ".", "Score:   1.234.567"},
                          {1234567, "\u202f", "Score:   1\u202f234\u202f567"},
                          {-2500, ",", "Score:   -2,500"},
                          {12345678901LL, ",", "Score:   12,345,678,901"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        test::ScopedLevelDir dir;
        test::WriteStandardLevel(dir, "maze.bmp\nPresents:12,0;\n");
        test::GameRig rig;
        TForm1& form = rig.Create(1, c.separator);
        form.Score = c.score;
        form.PresentsCollected = 3;
        form.ShotsLeft = 7;
        // Called without a tick, so the recorder holds just the four texts, in drawing order.
        form.DrawText();
        ASSERT_EQ(rig.text.calls.size(), 4u);
        const std::pair<TPoint, std::string> expected[] = {{{5, 5}, c.text},
                                                           {{240, 5}, "Presents:3/12"},
                                                           {{500, 5}, "Stage: 1-1"},
                                                           {{5, 445}, "Shots Left: 7"}};
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(rig.text.calls[i].Text, expected[i].second);
            EXPECT_EQ((TPoint{rig.text.calls[i].X, rig.text.calls[i].Y}), expected[i].first);
            EXPECT_EQ(rig.text.calls[i].Font.Name, "Ariel");
            EXPECT_EQ(rig.text.calls[i].Font.Size, 18);
        }
    }
}

} // namespace
} // namespace yr
