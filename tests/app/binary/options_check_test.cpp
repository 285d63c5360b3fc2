// The binary's command line and its level checker, as a person at a terminal meets them.
#include "GameFolder.h"

#include <gtest/gtest.h>

namespace yr::app::test {
namespace {

// Every test's folder starts from this level, and a bare --check reports on it as Map.map with no
// problems, so an edit here must leave nothing for the checker to find. Its one wall ends at y 20,
// well clear of the player's start, which the checker puts at 250, 350.
const char* const kLevel = "maze.bmp\nRect:0,0,640,20;\nGhost:1.bmp,100,100;\nPowerUp:1\nPowerUpTimer:100\n";

TEST(CliOptions, VersionAndHelp) {
    const GameFolder folder(kLevel);
    const RunResult version = folder.Run({"--version"});
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out, "yulerunner 1.0.0\n");
    const RunResult help = folder.Run({"--help"});
    EXPECT_EQ(help.Status, 0);
    for (const char* option : {"--window", "--seed", "--record", "--replay", "--headless", "--ticks", "--input",
                               "--trace", "--screenshot", "--check", "--version"})
        EXPECT_NE(help.Out.find(option), std::string::npos) << option;
}

TEST(CliOptions, AWrongCommandLineGetsOneLineAndAHint) {
    const GameFolder folder(kLevel);
    // No list may be empty, since front() below labels the case. The two --seed cases share a
    // label: the first lacks its value, the second has one that is not a number.
    const std::vector<std::vector<std::string>> cases{
        {"--fly"}, {"--seed"}, {"--seed", "many"}, {"--headless"}, {"--trace", "t.jsonl"}, {"stray"}};
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args.front());
        const RunResult r = folder.Run(args);
        EXPECT_EQ(r.Status, 2);
        EXPECT_EQ(r.Out, "");
        const std::size_t firstBreak = r.Err.find('\n');
        ASSERT_NE(firstBreak, std::string::npos) << r.Err;
        EXPECT_EQ(r.Err.rfind("yulerunner: ", 0), 0u) << r.Err;
        // What follows the first line must equal the hint exactly, so a second line of explanation
        // fails here. The assert above matters: npos + 1 wraps to 0, and the whole text would be
        // compared instead.
        EXPECT_EQ(r.Err.substr(firstBreak + 1), "Try 'yulerunner --help' for more information.\n");
    }
}

TEST(CliCheck, AGoodLevelPasses) {
    const GameFolder folder(kLevel);
    const RunResult r = folder.Run({"--check"});
    EXPECT_EQ(r.Status, 0) << r.Out << r.Err;
    EXPECT_EQ(r.Out, "Map.map: no problems found\n");
}

TEST(CliCheck, ABrokenLevelGetsEveryProblemWithItsLine) {
    const GameFolder folder(kLevel);
    folder.WriteText("Broken.map", "maze.bmp\nRect:0,0,640;\nPresents:x;\nGhost:missing.bmp,100,100;\n"
                                   "Rect:240,340,260,360;\nPowerUp:11\n");
    const RunResult r = folder.Run({"--check", "Broken.map"});
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Out, "Broken.map:2: a wall needs four numbers (left, top, right, bottom); this line has 3\n"
                     "Broken.map:3: 'x' is not a valid integer value\n"
                     "Broken.map:4: the ghost strip \"missing.bmp\" is missing (looked in \"" +
                         folder.Path().string() +
                         "\")\n"
                         "Broken.map:5: the player starts inside this wall (its square at 250, 350 touches it)\n"
                         "Broken.map:6: present kind 11 is not one of 1 to 8\n");
}

TEST(CliCheck, AFileThatCannotBeReadIsExitStatusTwo) {
    const GameFolder folder(kLevel);
    // Status 2 sets a file that could not be read apart from status 1, a file that was read and
    // has problems.
    const RunResult r = folder.Run({"--check", "Nowhere.map"});
    EXPECT_EQ(r.Status, 2);
    EXPECT_NE(r.Err.find("Nowhere.map"), std::string::npos) << r.Err;
}

} // namespace
} // namespace yr::app::test
