// Scripted headless runs of the binary, checked against the game's rules through the trace.
#include "GameFolder.h"
#include "MiniJson.h"

#include "platform/BmpReader.h"
#include "platform/Surface.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace yr::app::test {
namespace {

namespace fs = std::filesystem;

std::vector<Json> Trace(const GameFolder& folder, const std::string& name) {
    std::vector<Json> ticks;
    for (const std::string& line : folder.Lines(name)) ticks.push_back(ParseJson(line));
    return ticks;
}

// The player's start square, (250, 350) to (290, 390), walled in on all four sides.
const char* const kBoxedPlayer = "Rect:200,300,340,350;\nRect:200,390,340,440;\nRect:200,350,250,390;\n"
                                 "Rect:290,350,340,390;\n";

TEST(CliScripts, AMalformedScriptIsNamedAndNothingRuns) {
    const GameFolder folder("maze.bmp\n");
    folder.WriteText("walk.txt", "# walk right\n1 keys right\n3 mouse 5\n");
    const RunResult r = folder.Run({"--headless", "--ticks", "5", "--input", "walk.txt", "--trace", "t.jsonl"});
    EXPECT_EQ(r.Status, 2);
    EXPECT_EQ(r.Err, "yulerunner: walk.txt:3: 'mouse' needs two whole numbers, the pointer's X and Y, and nothing "
                     "more\n");
    EXPECT_FALSE(fs::exists(folder.Path() / "t.jsonl"));
}

TEST(CliScripts, AMalformedOrMissingReplayIsNamedAndNothingRuns) {
    const GameFolder folder("maze.bmp\n");
    folder.WriteText("bad.rep", "yulerunner replay 1\nseed 12\n1 keys\n2 keys sideways\n");
    const RunResult bad = folder.Run({"--headless", "--ticks", "5", "--replay", "bad.rep", "--trace", "t.jsonl"});
    EXPECT_EQ(bad.Status, 2);
    EXPECT_NE(bad.Err.find("bad.rep:4: unknown direction 'sideways'"), std::string::npos) << bad.Err;
    EXPECT_FALSE(fs::exists(folder.Path() / "t.jsonl"));

    folder.WriteText("old.rep", "yulerunner replay 0\nseed 12\n");
    const RunResult old = folder.Run({"--headless", "--ticks", "5", "--replay", "old.rep"});
    EXPECT_EQ(old.Status, 2);
    EXPECT_NE(old.Err.find("old.rep:1: replay format version '0'"), std::string::npos) << old.Err;

    const RunResult missing = folder.Run({"--headless", "--ticks", "5", "--replay", "gone.rep"});
    EXPECT_EQ(missing.Status, 2);
    EXPECT_NE(missing.Err.find("gone.rep: cannot read the replay"), std::string::npos) << missing.Err;
}

TEST(CliRules, APlayerWalkingRightCrossesTheEdgeAndShowsOnBothSides) {
    const GameFolder folder("maze.bmp\n");
    folder.WriteText("walk.txt", "1 keys right\n");
    const RunResult r =
        folder.Run({"--headless", "--ticks", "150", "--seed", "1", "--input", "walk.txt", "--trace", "walk.jsonl"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    const std::vector<Json> ticks = Trace(folder, "walk.jsonl");
    ASSERT_EQ(ticks.size(), 150u);
    EXPECT_EQ(ticks[0]["tick"].Int(), 1);
    EXPECT_EQ(ticks[0]["player"]["x"].Int(), 250); // tick 1 only starts the clock
    std::int64_t wrapTick = 0;
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        const Json& player = ticks[i]["player"];
        const std::int64_t x = player["x"].Int();
        const std::int64_t before = ticks[i - 1]["player"]["x"].Int();
        SCOPED_TRACE("tick " + std::to_string(i + 1));
        EXPECT_EQ(player["y"].Int(), 350);
        EXPECT_EQ(player["direction"].Int(), 2);
        // Five pixels a tick to the right, the playfield wrapping every 640.
        EXPECT_EQ(((x - before) % 640 + 640) % 640, 5);
        EXPECT_EQ(((x - player["prevX"].Int()) % 640 + 640) % 640, 5);
        // Past 600 the player is held by its left copy, which stands across the left edge.
        EXPECT_GT(x, -40);
        EXPECT_LE(x, 600);
        if (before == 600) {
            EXPECT_EQ(x, -35);
            wrapTick = static_cast<std::int64_t>(i) + 1;
        }
    }
    ASSERT_NE(wrapTick, 0);
    EXPECT_EQ(ticks.back()["player"]["x"].Int(), (250 + 149 * 5) % 640);

    // Four ticks after the wrap the player stands at x = -20: its square shows 20 pixels at the
    // left edge and 20 at the right edge of the picture.
    const RunResult shot = folder.Run({"--headless", "--ticks", std::to_string(wrapTick + 3), "--seed", "1",
                                       "--input", "walk.txt", "--screenshot", "edge.bmp"});
    ASSERT_EQ(shot.Status, 0) << shot.Err;
    const TBitmap picture = ReadBmpFile((folder.Path() / "edge.bmp").string(), "edge.bmp");
    ASSERT_EQ(picture.Width(), 640);
    ASSERT_EQ(picture.Height(), 480);
    const TColor24 ground = FromRgb565(ToRgb565(yr::test::kGround));
    EXPECT_NE(picture.Pixel(10, 370), ground);
    EXPECT_NE(picture.Pixel(630, 370), ground);
    EXPECT_EQ(picture.Pixel(320, 370), ground);
    EXPECT_EQ(picture.Pixel(25, 370), ground);
}

TEST(CliRules, AShotFreezesTheGhostUnderTheCrosshairAndUsesAShot) {
    const GameFolder folder("maze.bmp\nGhost:1.bmp,100,100;\n");
    // Where is the ghost after tick 8? The same seed gives the same ghost every time.
    const RunResult look = folder.Run({"--headless", "--ticks", "8", "--seed", "42", "--trace", "look.jsonl"});
    ASSERT_EQ(look.Status, 0) << look.Err;
    const Json ghostAt8 = Trace(folder, "look.jsonl").back()["ghosts"][0];
    const std::int64_t gx = ghostAt8["x"].Int();
    const std::int64_t gy = ghostAt8["y"].Int();

    // Aim at it in tick 9, click before tick 10; then aim at empty ground and click again.
    folder.WriteText("shoot.txt", "9 mouse " + std::to_string(gx) + " " + std::to_string(gy) +
                                      "\n10 click\n12 mouse 600 420\n14 click\n");
    const RunResult r =
        folder.Run({"--headless", "--ticks", "14", "--seed", "42", "--input", "shoot.txt", "--trace", "shoot.jsonl"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    const std::vector<Json> ticks = Trace(folder, "shoot.jsonl");
    ASSERT_EQ(ticks.size(), 14u);
    EXPECT_EQ(ticks[8]["mouse"][0].Int(), gx);
    EXPECT_EQ(ticks[8]["crosshair"]["animFrame"].Int(), 1); // the crosshair shows it is on a ghost
    EXPECT_EQ(ticks[8]["shotsLeft"].Int(), 15);
    EXPECT_FALSE(ticks[8]["ghosts"][0]["frozen"].B);

    const Json& shot = ticks[9];
    const Json& ghost = shot["ghosts"][0];
    EXPECT_EQ(shot["shotsLeft"].Int(), 14);
    EXPECT_EQ(shot["hud"][3].S, "Shots Left: 14");
    EXPECT_TRUE(ghost["frozen"].B);
    EXPECT_EQ(ghost["level"].Int(), 9);                 // one level fainter
    EXPECT_EQ(ghost["speed"].Int(), (10 - 9) / 2 + 2);  // and faster once it thaws
    EXPECT_GT(ghost["freezeTicks"].Int(), 200);         // frozen for 302 - 30 * 2 ticks, counting down
    EXPECT_LE(ghost["freezeTicks"].Int(), 302 - 30 * 2);
    EXPECT_EQ(shot["crosshair"]["direction"].Int(), 2); // the shot's animation runs

    // The miss costs nothing.
    EXPECT_EQ(ticks[13]["shotsLeft"].Int(), 14);
    EXPECT_EQ(ticks[13]["mouse"][0].Int(), 600);
}

TEST(CliRules, APresentNobodyPicksUpExpiresAndTheLevelOffersOneFewer) {
    const GameFolder folder(std::string("maze.bmp\n") + kBoxedPlayer +
                            "Presents:5;\nPowerUp:1\nPowerUpTimer:2\nPowerUpDuration:10\n");
    const RunResult r = folder.Run({"--headless", "--ticks", "80", "--seed", "9", "--trace", "presents.jsonl"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    const std::vector<Json> ticks = Trace(folder, "presents.jsonl");
    std::size_t placed = 0;
    while (placed < ticks.size() && ticks[placed]["powerUp"]["ticksLeft"].Int() == 0) ++placed;
    ASSERT_LT(placed + 10, ticks.size()) << "no present was placed";

    const Json& present = ticks[placed]["powerUp"];
    EXPECT_EQ(present["ticksLeft"].Int(), 10);
    EXPECT_EQ(present["kind"].Int(), 1);
    EXPECT_GE(present["x"].Int(), 40);
    EXPECT_LE(present["x"].Int(), 599);
    EXPECT_GE(present["y"].Int(), 40);
    EXPECT_LE(present["y"].Int(), 399);
    for (std::size_t i = placed; i <= placed + 10; ++i) {
        SCOPED_TRACE("tick " + std::to_string(i + 1));
        const Json& t = ticks[i];
        EXPECT_EQ(t["powerUp"]["ticksLeft"].Int(), static_cast<std::int64_t>(10 - (i - placed)));
        EXPECT_EQ(t["powerUp"]["x"].Int(), present["x"].Int()); // no ghost carries it
        EXPECT_EQ(t["presentsCollected"].Int(), 0);
        EXPECT_EQ(t["score"].Int(), 0);
        EXPECT_EQ(t["player"]["x"].Int(), 250); // the walls hold the player
        // The level counts the present as gone on the tick its time runs out.
        EXPECT_EQ(t["presentsTotal"].Int(), i == placed + 10 ? 4 : 5);
    }
    EXPECT_EQ(ticks[placed + 10]["hud"][1].S, "Presents:0/4");
}

} // namespace
} // namespace yr::app::test
