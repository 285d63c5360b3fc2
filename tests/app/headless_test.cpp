// Headless runs in process: ticks counted from 1, a line per tick even after a game over,
// Alt+Enter starting the timer again, and nothing run when an input file is wrong.
#include "CliTestSupport.h"
#include "binary/MiniJson.h"
#include "app/Headless.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace yr::app {
namespace {

namespace fs = std::filesystem;
using yr::test::ScopedLevelDir;

TEST(Headless, KeepsTracingAfterAGameOverUntilAltEnterStartsTheTimerAgain) {
    ScopedLevelDir dir;
    // The ghost stands on the player's start, so the first game step ends the game.
    yr::test::WriteStandardLevel(dir, "maze.bmp\nGhost:1.bmp,250,350;\n");
    dir.WriteText("script.txt", "6 altenter\n");
    THeadlessOptions options;
    options.Ticks = 8;
    options.InputFile = "script.txt";
    options.TraceFile = "trace.jsonl";
    options.Seed = 5;
    options.DataDir = dir.Path().string();
    ASSERT_EQ(RunHeadless(options, nullptr), 0);

    const std::vector<std::string> lines = test::ReadLines(dir.Path() / "trace.jsonl");
    ASSERT_EQ(lines.size(), 8u);
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].rfind("{\"tick\":" + std::to_string(i + 1) + ",", 0), 0u) << lines[i];
    EXPECT_NE(lines[0].find("\"timer\":true"), std::string::npos);
    EXPECT_NE(lines[0].find("\"message\":null"), std::string::npos);
    EXPECT_NE(lines[1].find("\"timer\":false"), std::string::npos);
    EXPECT_NE(lines[1].find("\"message\":\"Yulerunner has been "), std::string::npos) << lines[1];
    // Ticks 3 to 5 do nothing at all.
    for (std::size_t i = 2; i <= 4; ++i) EXPECT_EQ(test::WithoutTick(lines[i]), test::WithoutTick(lines[1]));
    // Alt+Enter before tick 6 enables the timer, so tick 6 is a game step again.
    EXPECT_NE(test::WithoutTick(lines[5]), test::WithoutTick(lines[4]));
}

TEST(Headless, AMalformedScriptRunsNothing) {
    ScopedLevelDir dir;
    yr::test::WriteStandardLevel(dir, "maze.bmp\n");
    dir.WriteText("script.txt", "1 keys right\n2 kick\n");
    THeadlessOptions options;
    options.Ticks = 3;
    options.InputFile = "script.txt";
    options.TraceFile = "trace.jsonl";
    options.ScreenshotFile = "shot.bmp";
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunHeadless(options, nullptr), 2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("script.txt:2: unknown event 'kick'"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir.Path() / "trace.jsonl"));
    EXPECT_FALSE(fs::exists(dir.Path() / "shot.bmp"));
}

TEST(Headless, ALevelThatCannotLoadEndsTheRun) {
    ScopedLevelDir dir;
    THeadlessOptions options;
    options.Ticks = 3;
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunHeadless(options, nullptr), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Map.map"), std::string::npos);
}

TEST(Headless, WritesTheScreenshotWhereItWasAskedForAfterTheLevelMovedTheCurrentDirectory) {
    ScopedLevelDir dir;
    yr::test::WriteStandardLevel(dir, "maze.bmp\n");
    fs::create_directories(dir.Path() / "game" / "shots");
    // The game looks its files up in its data folder once it finds a strip; the screenshot's name
    // is still taken from where the run started.
    THeadlessOptions options;
    options.DataDir = (dir.Path() / "game").string();
    options.Ticks = 2;
    options.ScreenshotFile = "game/shots/end.bmp";
    ASSERT_EQ(RunHeadless(options, nullptr), 0);
    EXPECT_TRUE(fs::exists(dir.Path() / "game" / "shots" / "end.bmp"));
}

TEST(Headless, PlaysALevelFromItsOwnFolderWithTheGamesDataElsewhere) {
    ScopedLevelDir dir;
    // The game's data in a folder of its own, away from the scratch folder the test starts in.
    yr::test::WriteStandardLevel(dir, "maze.bmp\n");
    const fs::path data = dir.Path() / "data";
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.Path())) files.push_back(entry.path());
    fs::create_directories(data);
    for (const fs::path& file : files) fs::rename(file, data / file.filename());
    // The player's level: its maze and its first ghost's strip beside it, the rest in the data.
    dir.WriteText("mine/Mine.map", "MyMaze.bmp\nGhost:1.bmp,60,60;\nGhost:2.bmp,500,60;\n");
    dir.WriteBitmap("mine/MyMaze.bmp", yr::test::SolidBitmap(640, 480, yr::test::kGround));
    fs::copy_file(data / "1.bmp", dir.Path() / "mine" / "1.bmp");

    THeadlessOptions options;
    options.Ticks = 2;
    options.Seed = 1;
    options.TraceFile = "trace.jsonl";
    options.LevelFile = (dir.Path() / "mine" / "Mine.map").string();
    options.StartDir = (dir.Path() / "mine").string();
    options.DataDir = data.string();
    ASSERT_EQ(RunHeadless(options, nullptr), 0);

    // The trace lands where the run started, whatever folders the game looked in.
    const std::vector<std::string> lines = test::ReadLines(dir.Path() / "trace.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    const test::Json first = test::JsonReader(lines[0]).Read();
    // Every strip was found: the ghosts have their kinds and the player stands at its start.
    ASSERT_EQ(first["ghosts"].A.size(), 2u);
    EXPECT_EQ(first["ghosts"][0]["kind"].Int(), 1);
    EXPECT_EQ(first["ghosts"][1]["kind"].Int(), 2);
    EXPECT_EQ(first["player"]["x"].Int(), 250);
    EXPECT_EQ(first["player"]["y"].Int(), 350);
}

} // namespace
} // namespace yr::app
