// The trace line: every key in its place with the form's values, and strings escaped for JSON.
#include "app/Trace.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace yr::app {
namespace {

using test::GameRig;
using test::ScopedLevelDir;

// Fills a game form with known values and checks the JSON text that TraceLine makes of it, whole
// or in part; JsonString is also tested alone. SetSprite gives the fields of a sprite values that
// differ from one another, so one written under a wrong name is noticed. The position fields count
// up from base, 10 giving 10, 11, 12 and 13, which also keeps the player, crosshair and ghost
// apart.
void SetSprite(TSprite& s, std::int32_t base) {
    s.X = base;
    s.Y = base + 1;
    s.PrevX = base + 2;
    s.PrevY = base + 3;
    s.Direction = 4;
    s.AnimFrame = 5;
    s.AnimCounter = 6;
    s.Speed = 7;
    s.Level = 8;
    s.Kind = 3;
    s.FreezeTicks = 242;
}

TEST(Trace, WritesEveryFieldUnderItsName) {
    ScopedLevelDir dir;
    // Must be on disk before Create, which builds the form from it: the Ghost line is why
    // Ghosts[0] exists below, and Presents gives the total of 25.
    test::WriteStandardLevel(dir, "maze.bmp\nPresents:25;\nGhost:1.bmp,100,100;\n");
    GameRig rig;
    TForm1& form = rig.Create(1, ".");
    form.Score = 1234567;
    form.ShotsLeft = 3;
    form.PresentsCollected = 2;
    // Outside the picture on purpose: the position is traced as it is, without clamping.
    form.MousePos = {-5, 481};
    SetSprite(form.Player(), 10);
    SetSprite(form.Crosshair(), 20);
    SetSprite(form.Ghosts[0], 30);
    // Only the ghost is frozen, though all three sprites have 242 freeze ticks, so the flag must
    // be written from its own field.
    form.Ghosts[0].Frozen = true;
    form.ThePowerUp.X = 300;
    form.ThePowerUp.Y = 200;
    form.ThePowerUp.TicksLeft = 99;
    form.ThePowerUp.Kind = 6;
    form.MainGameTimer.SetEnabled(false);

    // Mirrors the values in SetSprite; the two have to be changed together.
    const auto sprite = [](int base, bool frozen) {
        return "{\"x\":" + std::to_string(base) + ",\"y\":" + std::to_string(base + 1) +
               ",\"prevX\":" + std::to_string(base + 2) + ",\"prevY\":" + std::to_string(base + 3) +
               ",\"direction\":4,\"animFrame\":5,\"animCounter\":6,\"speed\":7,\"level\":8,\"kind\":3,\"frozen\":" +
               (frozen ? "true" : "false") + ",\"freezeTicks\":242}";
    };
    EXPECT_EQ(TraceLine(form, 17),
              "{\"tick\":17,\"timer\":false,\"score\":1234567,\"shotsLeft\":3,\"presentsCollected\":2,"
              "\"presentsTotal\":25,\"mouse\":[-5,481],\"player\":" +
                  sprite(10, false) + ",\"crosshair\":" + sprite(20, false) + ",\"ghosts\":[" + sprite(30, true) +
                  "],\"powerUp\":{\"x\":300,\"y\":200,\"ticksLeft\":99,\"kind\":6},"
                  "\"hud\":[\"Score:   1.234.567\",\"Presents:2/25\",\"Stage: 1-1\",\"Shots Left: 3\"],"
                  "\"message\":null}");

    form.GameOverMessage = "Yulerunner has been hit by Ghost 0";
    const std::string line = TraceLine(form, 18);
    // The closing brace in the searched text also pins the message as the last key.
    EXPECT_NE(line.find(",\"message\":\"Yulerunner has been hit by Ghost 0\"}"), std::string::npos) << line;
}

TEST(Trace, ListsNoGhostsAsAnEmptyArray) {
    ScopedLevelDir dir;
    test::WriteStandardLevel(dir, "maze.bmp\n");
    GameRig rig;
    const std::string line = TraceLine(rig.Create(), 1);
    EXPECT_NE(line.find(",\"ghosts\":[],"), std::string::npos) << line;
}

TEST(Trace, EscapesStringsForJson) {
    // The text with the nul needs its length, 9, or it would stop after "nul". The literals around
    // "000" are split because a hex escape would otherwise take in the digits that follow it.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "\"plain\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"tab\there\nline\r", "\"tab\\there\\nline\\r\""},
        {std::string("nul\0bell\a", 9), "\"nul\\u0000bell\\u0007\""},
        {"1\xE2\x80\xAF" "000", "\"1\xE2\x80\xAF" "000\""}, // a narrow no-break space as separator
    };
    for (const auto& [text, json] : cases) EXPECT_EQ(JsonString(text), json);
}

} // namespace
} // namespace yr::app
