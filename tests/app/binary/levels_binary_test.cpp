// The built game with the data beside it, run from elsewhere the way a player runs an installed
// game: finding its data, listing and playing its levels, and playing a level of the player's own.
#include "CliTestSupport.h"
#include "GameFolder.h"
#include "MiniJson.h"

#include "platform/Rect.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>

namespace yr::app::test {
namespace {

namespace fs = std::filesystem;

std::string ShellQuoted(const std::string& s) {
    std::string q = "'";
    for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs `program` with `args` in the folder `cwd`, with no display and no message boxes; the
// output goes through files in `scratch`.
RunResult RunIn(const fs::path& cwd, const fs::path& scratch, const std::string& program,
                const std::vector<std::string>& args) {
    std::string command = "cd " + ShellQuoted(cwd.string()) +
                          " && env -u DISPLAY -u WAYLAND_DISPLAY YR_NO_MESSAGE_BOX=1 " + ShellQuoted(program);
    for (const std::string& a : args) {
        command += ' ';
        command += ShellQuoted(a);
    }
    command += " >";
    command += ShellQuoted((scratch / ".out").string());
    command += " 2>";
    command += ShellQuoted((scratch / ".err").string());
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(scratch / ".out"), Slurp(scratch / ".err")};
}

// The levels that come with the game in its data folder's levels/, besides its own.
const char* const kShippedLevels[] = {"Corridors", "Field", "Graveyard", "Nest"};
// The name the game's own level goes by in --list-levels and on the page.
const char* const kOwnLevel = "Stage 1-1 (the game's own)";

class CliLevels : public ::testing::Test {
protected:
    [[nodiscard]] RunResult Run(const std::vector<std::string>& args, const fs::path& cwd = {}) const {
        return RunIn(cwd.empty() ? scratch_.Path() : cwd, scratch_.Path(), BinaryPath(), args);
    }
    [[nodiscard]] fs::path DataDir() const { return fs::path(BinaryPath()).parent_path(); }
    [[nodiscard]] const yr::test::ScopedLevelDir& Scratch() const { return scratch_; }

    [[nodiscard]] std::vector<Json> Trace(const std::string& name) const {
        std::vector<Json> ticks;
        for (const std::string& line : ReadLines(scratch_.Path() / name)) ticks.push_back(ParseJson(line));
        return ticks;
    }

private:
    yr::test::ScopedLevelDir scratch_;
};

TEST_F(CliLevels, ListsTheLevelsThatComeWithTheGameWithALineEachTheGamesOwnFirst) {
    const RunResult r = Run({"--list-levels"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    std::istringstream lines(r.Out);
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t gap = line.find("  ");
        ASSERT_NE(gap, std::string::npos) << "no description: " << line;
        EXPECT_GT(line.find_first_not_of(' ', gap), gap) << line;
        names.push_back(line.substr(0, gap));
    }
    std::vector<std::string> expected{kOwnLevel};
    expected.insert(expected.end(), std::begin(kShippedLevels), std::end(kShippedLevels));
    EXPECT_EQ(names, expected);

    // A name the list shows is one the game takes.
    const RunResult own = Run({"--check", kOwnLevel});
    EXPECT_EQ(own.Status, 0) << own.Err;
    EXPECT_EQ(own.Out, (DataDir() / "Map.map").string() + ": no problems found\n");
}

// Every shipped level: nothing for the checker to report; every ghost and the runner have their
// strips and no ghost starts within 120 pixels of the runner; and a game left alone for 2,000
// ticks gets presents.
TEST_F(CliLevels, EveryLevelThatComesWithTheGameIsFair) {
    const TRect nearStart{250 - 120, 350 - 120, 290 + 120, 390 + 120};
    for (const char* level : kShippedLevels) {
        SCOPED_TRACE(level);
        const RunResult check = Run({"--check", level});
        EXPECT_EQ(check.Status, 0) << check.Out << check.Err;
        EXPECT_EQ(check.Out, (DataDir() / "levels" / (std::string(level) + ".map")).string() + ": no problems found\n");

        for (const char* seed : {"1", "2", "3"}) {
            SCOPED_TRACE(seed);
            const RunResult run = Run({"--headless", "--ticks", "2000", "--seed", seed, "--trace", "t.jsonl", level});
            ASSERT_EQ(run.Status, 0) << run.Err;
            const std::vector<Json> ticks = Trace("t.jsonl");
            ASSERT_EQ(ticks.size(), 2000u);
            const Json& start = ticks.front();
            EXPECT_EQ(start["player"]["x"].Int(), 250);
            EXPECT_EQ(start["player"]["y"].Int(), 350);
            ASSERT_FALSE(start["ghosts"].A.empty());
            for (const Json& ghost : start["ghosts"].A) {
                const auto x = static_cast<std::int32_t>(ghost["x"].Int());
                const auto y = static_cast<std::int32_t>(ghost["y"].Int());
                EXPECT_GE(ghost["kind"].Int(), 1) << "a ghost without its strip at " << x << ", " << y;
                EXPECT_FALSE(Touches(TRect{x, y, x + 40, y + 40}, nearStart)) << "a ghost starts at " << x << ", " << y;
            }
            const bool presents = std::any_of(ticks.begin(), ticks.end(), [](const Json& tick) {
                return tick["powerUp"]["ticksLeft"].Int() > 0;
            });
            EXPECT_TRUE(presents) << "no present in 2,000 ticks";
        }
    }
}

TEST_F(CliLevels, TheGamesOwnLevelPlaysAndChecksFromAnyFolder) {
    const fs::path trace = Scratch().Path() / "root.jsonl";
    const RunResult run = Run({"--headless", "--ticks", "3", "--trace", trace.string()}, "/");
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ReadLines(trace).size(), 3u);

    const RunResult check = Run({"--check"}, "/");
    EXPECT_EQ(check.Status, 0) << check.Err;
    EXPECT_EQ(check.Out, (DataDir() / "Map.map").string() + ": no problems found\n");
    // The same folder named with a trailing slash, relative to where the game starts.
    const RunResult named = Run({"--data", DataDir().lexically_relative("/").string() + "/", "--check"}, "/");
    EXPECT_EQ(named.Status, 0) << named.Err;
    EXPECT_EQ(named.Out, check.Out);
}

// With no level named, the folder the game is started in decides: its Map.map, in any letter
// case, with its own maze and first strip, or else the game's own. Checking and playing agree.
TEST_F(CliLevels, WithNoLevelNamedTheStartFoldersMapMapIsCheckedAndPlayed) {
    const yr::test::ScopedLevelDir& dir = Scratch();
    const std::string level = "Maze.bmp\n# a level of my own\nGhost:1.bmp,60,60;\nPowerUp:1\nPowerUpTimer:20\n"
                              "PowerUpDuration:100\n";
    struct Case {
        const char* Name;
        fs::path Start;
        const char* LevelFile; // written into Start with the level above, or nothing
        std::string Checked;   // how --check names the level
        std::size_t Ghosts;    // the level played has so many ghosts
    };
    const Case cases[] = {
        {"a Map.map in the start folder with its own pictures and strips", dir.Path() / "mine", "Map.map", "Map.map",
         1},
        {"a map.MAP in another letter case", dir.Path() / "other case", "map.MAP", "map.MAP", 1},
        {"a start folder without one", dir.Path() / "empty", nullptr, (DataDir() / "Map.map").string(), 4},
        {"a start folder that is the data folder", DataDir(), nullptr, "Map.map", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::create_directories(c.Start);
        if (c.LevelFile) {
            dir.WriteText((c.Start / c.LevelFile).string(), level);
            // The maze and the first strip beside the level; the rest comes from the game's files.
            fs::copy_file(DataDir() / "Maze.bmp", c.Start / "Maze.bmp");
            fs::copy_file(DataDir() / "1.bmp", c.Start / "1.bmp");
        }
        const RunResult check = Run({"--check"}, c.Start);
        EXPECT_EQ(check.Status, 0) << check.Out << check.Err;
        EXPECT_EQ(check.Out, c.Checked + ": no problems found\n");

        const fs::path trace = dir.Path() / "start.jsonl";
        const RunResult run = Run({"--headless", "--ticks", "3", "--seed", "5", "--trace", trace.string()}, c.Start);
        ASSERT_EQ(run.Status, 0) << run.Err;
        const std::vector<std::string> lines = ReadLines(trace);
        ASSERT_EQ(lines.size(), 3u);
        const Json first = ParseJson(lines.front());
        ASSERT_EQ(first["ghosts"].A.size(), c.Ghosts);
        EXPECT_GE(first["ghosts"][0]["kind"].Int(), 1) << "the first ghost found its strip";
        if (c.LevelFile) {
            EXPECT_EQ(first["ghosts"][0]["x"].Int(), 60);
            EXPECT_EQ(first["ghosts"][0]["y"].Int(), 60);
        }
    }
}

TEST_F(CliLevels, WithoutItsDataTheGameSaysWhereItLookedAndEndsWithStatusOne) {
    const RunResult named = Run({"--data", "/nonexistent", "--headless", "--ticks", "1"});
    EXPECT_EQ(named.Status, 1);
    EXPECT_NE(named.Err.find("/nonexistent  (named by --data)"), std::string::npos) << named.Err;

    // A copy of the program alone in a folder, with no data beside it nor a share folder.
    const fs::path bin = Scratch().Path() / "lonely" / "bin";
    fs::create_directories(bin);
    fs::copy_file(BinaryPath(), bin / "yulerunner");
    const RunResult lonely = RunIn(Scratch().Path(), Scratch().Path(), (bin / "yulerunner").string(), {"--check"});
    EXPECT_EQ(lonely.Status, 1);
    EXPECT_EQ(lonely.Out, "");
    for (const fs::path& place : {bin, Scratch().Path() / "lonely" / "share" / "yulerunner"})
        EXPECT_NE(lonely.Err.find(place.string() + "  ("), std::string::npos) << lonely.Err;

    const RunResult missing = Run({"NoSuchLevel"});
    EXPECT_EQ(missing.Status, 2);
    EXPECT_NE(missing.Err.find("'NoSuchLevel'"), std::string::npos) << missing.Err;
}

TEST_F(CliLevels, PlaysALevelOfThePlayersOwnFromItsFolder) {
    const yr::test::ScopedLevelDir& dir = Scratch();
    dir.WriteText("mine/Mine.map", "MyMaze.bmp\n# my first level\nRect:0,0,640,40;\nGhost:2.bmp,60,60;\n"
                                   "Ghost:1.bmp,500,60;\nPowerUp:1\nPowerUpTimer:20\nPowerUpDuration:100\n");
    fs::copy_file(DataDir() / "Maze.bmp", dir.Path() / "mine" / "MyMaze.bmp");
    const RunResult missingStrip = Run({"--check", "mine/Mine.map"});
    EXPECT_EQ(missingStrip.Status, 1);
    EXPECT_NE(missingStrip.Out.find("mine/Mine.map:4: the ghost strip \"2.bmp\" is missing"), std::string::npos)
        << missingStrip.Out;

    fs::copy_file(DataDir() / "2.bmp", dir.Path() / "mine" / "2.bmp");
    const RunResult check = Run({"--check", "mine/Mine.map"});
    EXPECT_EQ(check.Status, 0) << check.Out;
    const RunResult run =
        Run({"--headless", "--ticks", "400", "--seed", "4", "--trace", "mine.jsonl", "mine/Mine.map"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::vector<Json> ticks = Trace("mine.jsonl");
    ASSERT_EQ(ticks.size(), 400u);
    ASSERT_EQ(ticks.front()["ghosts"].A.size(), 2u);
    EXPECT_EQ(ticks.front()["ghosts"][0]["kind"].Int(), 2);
    EXPECT_EQ(ticks.front()["ghosts"][1]["kind"].Int(), 1);
    EXPECT_EQ(ticks.front()["player"]["x"].Int(), 250);
}

} // namespace
} // namespace yr::app::test
