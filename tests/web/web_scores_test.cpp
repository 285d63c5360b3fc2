// The page's score tables, natively on the null services: a game played in the page enters its
// result once, at its first game over, under the name the page gave; its kept replay plays back
// to the same end; a replay never counts; names follow the desktop's rule; the table reaches the
// page as JSON that keeps any name intact (markup and quotes included).
#include "app/Replay.h"
#include "app/web/WebGame.h"
#include "app/web/WebScores.h"
#include "app/binary/MiniJson.h"
#include "app/CliError.h"
#include "app/ScoreRun.h"
#include "platform/NullPlatform.h"
#include "support/LevelDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace yr::app {
namespace {

namespace fs = std::filesystem;
using test::Json;
using test::JsonReader;

struct ScoresRig {
    ::yr::test::ScopedLevelDir dir;
    NullDisplayBackend display;
    TestKeyboard keyboard;
    TestPointer pointer;
    CollectingErrorSink errors;
    int games = 0;

    ScoresRig() {
        for (const auto& entry : fs::recursive_directory_iterator(YR_DATA_DIR)) {
            const fs::path target = dir.Path() / fs::relative(entry.path(), YR_DATA_DIR);
            if (entry.is_directory()) fs::create_directories(target);
            else fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
        }
    }
    [[nodiscard]] TGameFiles Files() const {
        return TGameFiles{.DataDir = dir.Path().string(),
                          .Level = TLevelChoice{.File = (dir.Path() / "Map.map").string(),
                                                .StartDir = dir.Path().string(),
                                                .Shown = "Map.map"}};
    }
    std::unique_ptr<TWebGame> Start(TWebScores& scores, std::uint64_t seed,
                                    std::optional<TReplay> replay = std::nullopt) {
        TWebGameSetup setup;
        setup.LevelFile = Files().Level.File;
        setup.DataDir = dir.Path().string();
        setup.StartDir = dir.Path().string();
        setup.Seed = seed;
        setup.Replay = std::move(replay);
        setup.RecordFile = (dir.Path() / ("game" + std::to_string(++games) + ".replay")).string();
        auto game =
            std::make_unique<TWebGame>(TWebDevices{display, keyboard, pointer, nullptr, errors}, std::move(setup));
        scores.GameStarts(Files());
        return game;
    }
};

struct Ending {
    std::int64_t Tick = -1; // the tick the game ended on; -1: it did not
    std::int64_t Score = 0;
    int Written = 0;        // entries written while it ran
};

// Ticks `game` as the page does, `ticks` times, noting its game over and what went in a table.
Ending Play(TWebGame& game, TWebScores& scores, int ticks) {
    Ending ending;
    for (int i = 0; i < ticks; ++i) {
        game.Tick();
        const TWebScores::TEntered entered = scores.AfterTick(game);
        EXPECT_TRUE(entered.Notes.empty()) << entered.Notes.front();
        ending.Written += entered.Written ? 1 : 0;
        const Json state = JsonReader(game.StateLine()).Read();
        if (ending.Tick < 0 && !state["timer"].B) {
            ending.Tick = game.Ticks();
            ending.Score = state["score"].Int();
        }
    }
    return ending;
}

TEST(WebScores, APlayedGameIsEnteredOnceAndItsKeptReplayPlaysToTheSameEndWithoutCounting) {
    ScoresRig rig;
    TWebScores scores((rig.dir.Path() / "scores").string());
    ASSERT_EQ(scores.SetName("<b>Zoë</b> \"&\""), "");

    // Standing still on seed 5, a ghost comes within a thousand ticks; the game then runs on for
    // a while, as the page's clock keeps it going.
    auto game = rig.Start(scores, 5);
    const Ending played = Play(*game, scores, 1500);
    ASSERT_GE(played.Tick, 1) << "the game has to end for the test to mean anything";
    EXPECT_EQ(played.Written, 1);

    std::vector<std::string> notes;
    const Json table = JsonReader(scores.TableJson(notes)).Read();
    EXPECT_TRUE(notes.empty());
    ASSERT_EQ(table["entries"].A.size(), 1u);
    EXPECT_EQ(table["entries"][0]["name"].S, "<b>Zoë</b> \"&\"");
    EXPECT_EQ(table["entries"][0]["score"].Int(), played.Score);
    EXPECT_EQ(table["entries"][0]["seed"].S, "5");
    EXPECT_EQ(table["marked"].Int(), 0);

    // The kept replay, played back as the page plays an entry: the same game over, and nothing
    // new in the table however long it runs.
    const std::string kept = scores.ReplayOf(1);
    TReplay replay = ParseReplay(kept, "entry 1.replay");
    EXPECT_EQ(replay.Seed, 5u);
    const std::uint64_t seed = replay.Seed;
    auto watched = rig.Start(scores, seed, std::move(replay));
    const Ending replayed = Play(*watched, scores, 1500);
    EXPECT_EQ(replayed.Tick, played.Tick);
    EXPECT_EQ(replayed.Score, played.Score);
    EXPECT_EQ(replayed.Written, 0);
    EXPECT_EQ(JsonReader(scores.TableJson(notes)).Read()["entries"].A.size(), 1u);

    // A second played game goes in too, and the mark moves to it.
    auto again = rig.Start(scores, 5);
    EXPECT_EQ(Play(*again, scores, 1500).Written, 1);
    const Json two = JsonReader(scores.TableJson(notes)).Read();
    ASSERT_EQ(two["entries"].A.size(), 2u);
    // Equal scores: the earlier game stays ahead, so the new one is second.
    EXPECT_EQ(two["marked"].Int(), 1);

    EXPECT_THROW((void)scores.ReplayOf(3), ECliError);
    EXPECT_THROW((void)scores.ReplayOf(0), ECliError);
}

// What the leaderboard panel sends: nothing before the game over, then the very entry the table
// took (its name at that moment, its score, its kept replay); a watched replay never offers one.
TEST(WebScores, TheLeaderboardIsOfferedTheEntryAsTheTableTookIt) {
    ScoresRig rig;
    TWebScores scores((rig.dir.Path() / "scores").string());
    EXPECT_EQ(JsonReader(scores.LeaderboardJson(nullptr)).Read()["level"].K, Json::Kind::Null);
    ASSERT_EQ(scores.SetName("<img src=x>"), "");
    auto game = rig.Start(scores, 5);
    const Json before = JsonReader(scores.LeaderboardJson(game.get())).Read();
    EXPECT_EQ(before["run"].K, Json::Kind::Null);
    const TLevelId level = LevelIdFor(rig.Files());
    EXPECT_EQ(before["level"]["name"].S, level.Name);
    EXPECT_EQ(before["level"]["hash"].S, level.Hash);

    const Ending played = Play(*game, scores, 1500);
    ASSERT_GE(played.Tick, 1) << "the game has to end for the test to mean anything";
    ASSERT_EQ(scores.SetName("Later"), "");
    const Json after = JsonReader(scores.LeaderboardJson(game.get())).Read();
    EXPECT_EQ(after["game"].Int(), before["game"].Int());
    EXPECT_EQ(after["run"]["player"].S, "<img src=x>");
    EXPECT_EQ(after["run"]["score"].Int(), played.Score);
    EXPECT_EQ(after["run"]["replay"].S, scores.ReplayOf(1));

    TReplay replay = ParseReplay(scores.ReplayOf(1), "entry 1.replay");
    const std::uint64_t seed = replay.Seed;
    auto watched = rig.Start(scores, seed, std::move(replay));
    (void)Play(*watched, scores, 1500);
    const Json watching = JsonReader(scores.LeaderboardJson(watched.get())).Read();
    EXPECT_NE(watching["game"].Int(), after["game"].Int());
    EXPECT_EQ(watching["run"].K, Json::Kind::Null);
}

TEST(WebScores, NamesFollowTheDesktopsRuleAndARefusalKeepsTheNameBefore) {
    struct Case {
        const char* name;
        bool taken;
    };
    const Case cases[] = {
        {"alice", true},
        {"<img src=x onerror=alert(1)>", false}, // 28 characters
        {"<i>x</i> & y", true},
        {"Zoë Øster", true},
        {"sixteen chars ok", true},
        {"seventeen chars!!", false},
        {"", false},
        {" lead", false},
        {"trail ", false},
        {"tab\there", false},
        {"bell\a", false},
    };
    TWebScores scores("/nonexistent");
    EXPECT_EQ(scores.Name(), kPageDefaultName);
    std::string current = scores.Name();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string why = scores.SetName(c.name);
        EXPECT_EQ(why.empty(), c.taken) << why;
        if (c.taken) current = c.name;
        EXPECT_EQ(scores.Name(), current);
    }
}

} // namespace
} // namespace yr::app
