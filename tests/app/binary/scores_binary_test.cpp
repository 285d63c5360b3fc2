// Score tables with the real binary: a headless game with --name that ends leaves its entry
// under XDG_DATA_HOME, --scores prints it, and --watch of that entry plays to the same score.
#include "CliTestSupport.h"
#include "GameFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace yr::app::test {
namespace {

namespace fs = std::filesystem;

// A ghost right beside the runner's start, and coins to pick up on the way to it.
const char* const kLevel = "maze.bmp\nRect:0,0,640,20;\nRect:0,460,640,480;\n"
                           "Presents:25,0;\nGhost:1.bmp,100,350;\nPowerUp:1\nPowerUpTimer:2\nPowerUpDuration:400\n";

class ScopedDataHome {
public:
    explicit ScopedDataHome(const fs::path& dir) {
        if (const char* old = std::getenv("XDG_DATA_HOME")) old_ = old;
        ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    }
    ~ScopedDataHome() {
        if (old_) ::setenv("XDG_DATA_HOME", old_->c_str(), 1);
        else ::unsetenv("XDG_DATA_HOME");
    }
    ScopedDataHome(const ScopedDataHome&) = delete;
    ScopedDataHome& operator=(const ScopedDataHome&) = delete;

private:
    std::optional<std::string> old_;
};

// The first line of the trace whose timer is off: the game-over tick.
std::optional<std::string> GameOverLine(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        if (line.find("\"timer\":false") != std::string::npos) return line;
    return std::nullopt;
}

std::string Field(const std::string& line, const std::string& name) {
    const std::size_t at = line.find("\"" + name + "\":");
    if (at == std::string::npos) return {};
    const std::size_t start = at + name.size() + 3;
    return line.substr(start, line.find_first_of(",}", start) - start);
}

TEST(CliScores, AHeadlessGameWithANameIsEnteredPrintedAndWatchedToTheSameScore) {
    const GameFolder folder(kLevel);
    const ScopedDataHome home(folder.Path() / "data-home");
    // Two games: walking left into the ghost at once, and wandering first.
    folder.WriteText("quick.txt", "1 keys left\n");
    folder.WriteText("slow.txt", "1 keys right\n60 keys up\n120 keys left\n");
    struct Game {
        const char* script;
        const char* name;
        const char* seed;
        std::string over; // the game-over tick's line of the trace
    };
    Game games[] = {{"quick.txt", "quick one", "5", {}}, {"slow.txt", "Zoë", "6", {}}};
    for (Game& g : games) {
        SCOPED_TRACE(g.script);
        const RunResult r = folder.Run({"--headless", "--ticks", "3000", "--seed", g.seed, "--input", g.script,
                                        "--name", g.name, "--trace", "t.jsonl"});
        ASSERT_EQ(r.Status, 0) << r.Err;
        const std::optional<std::string> over = GameOverLine(folder.Lines("t.jsonl"));
        ASSERT_TRUE(over.has_value()) << "the game has to end for the test to mean anything";
        g.over = *over;
    }
    const std::int64_t quickScore = std::stoll(Field(games[0].over, "score"));
    const std::int64_t slowScore = std::stoll(Field(games[1].over, "score"));
    ASSERT_NE(quickScore, slowScore) << "two games of different scores show the ranking";

    const RunResult printed = folder.Run({"--scores"});
    ASSERT_EQ(printed.Status, 0) << printed.Err;
    const std::size_t quickAt = printed.Out.find("quick one");
    const std::size_t slowAt = printed.Out.find("Zoë");
    ASSERT_NE(quickAt, std::string::npos) << printed.Out;
    ASSERT_NE(slowAt, std::string::npos) << printed.Out;
    EXPECT_EQ(quickAt < slowAt, quickScore > slowScore) << printed.Out;

    // Entry 1 is the better game; watching each plays to its score at its game-over tick.
    const Game& best = quickScore > slowScore ? games[0] : games[1];
    const Game& second = quickScore > slowScore ? games[1] : games[0];
    for (const auto& [entry, game] : {std::pair{"1", &best}, std::pair{"2", &second}}) {
        SCOPED_TRACE(entry);
        const RunResult watched = folder.Run({"--headless", "--watch", entry, "--ticks", "3000", "--trace", "w.jsonl"});
        ASSERT_EQ(watched.Status, 0) << watched.Err;
        const std::optional<std::string> over = GameOverLine(folder.Lines("w.jsonl"));
        ASSERT_TRUE(over.has_value());
        EXPECT_EQ(*over, game->over);
    }
    // Watching a game is not playing one: the table is as it was.
    EXPECT_EQ(folder.Run({"--scores"}).Out, printed.Out);

    const RunResult missing = folder.Run({"--headless", "--watch", "3", "--ticks", "10"});
    EXPECT_EQ(missing.Status, 2);
    EXPECT_NE(missing.Err.find("has 2 entries, so there is no entry 3"), std::string::npos) << missing.Err;
}

TEST(CliScores, HeadlessRunsWithoutANameAndBadNamesLeaveTheTablesAlone) {
    const GameFolder folder(kLevel);
    const ScopedDataHome home(folder.Path() / "data-home");
    folder.WriteText("quick.txt", "1 keys left\n");
    const RunResult plain = folder.Run({"--headless", "--ticks", "2000", "--seed", "5", "--input", "quick.txt"});
    ASSERT_EQ(plain.Status, 0) << plain.Err;
    EXPECT_FALSE(fs::exists(folder.Path() / "data-home")) << "a headless run without --name";
    for (const char* bad : {"", "seventeen-letters", "esc\x1b[2J", " x"}) {
        const RunResult r =
            folder.Run({"--headless", "--ticks", "2000", "--seed", "5", "--input", "quick.txt", "--name", bad});
        EXPECT_EQ(r.Status, 2) << bad;
        EXPECT_NE(r.Err.find("option '--name' cannot take"), std::string::npos) << r.Err;
        EXPECT_EQ(r.Err.find('\x1b'), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(folder.Path() / "data-home"));
    const RunResult empty = folder.Run({"--scores"});
    EXPECT_EQ(empty.Status, 0);
    EXPECT_NE(empty.Out.find("no games yet"), std::string::npos) << empty.Out;
}

} // namespace
} // namespace yr::app::test
