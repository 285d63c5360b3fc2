// Playing a run again. The invariant that matters: a replay the game itself made at a game over
// (the score table's TScoreKeeper) plays again to exactly that game's result, on the level id the
// game's own tables give; anything else is refused with its reason.
#include "app/EventSource.h"
#include "app/GameBuilder.h"
#include "app/GameFiles.h"
#include "app/InputScript.h"
#include "app/Levels.h"
#include "app/ScoreKeeper.h"
#include "app/ScoreRun.h"
#include "server/ReplayCheck.h"
#include "server/ServedLevels.h"
#include "server/Verifier.h"
#include "server/VerifyChild.h"

#include "ServerTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

namespace yr::server {
namespace {

const std::string kData = YR_DATA_DIR;

// A game as the desktop plays it, fed by a script, up to its first game over: the result and the
// replay its score table would keep.
struct TKeptGame {
    app::TGameResult Result;
    std::string Replay;
};

std::optional<TKeptGame> PlayForTheTable(const TServedLevel& level, std::uint64_t seed, const std::string& script,
                                         std::int64_t maxTicks = 20'000) {
    const app::TInputEvents events = app::ParseEventLines(
        [&] {
            std::vector<std::string> lines;
            std::string line;
            for (const char c : script) {
                if (c == '\n') {
                    lines.push_back(line);
                    line.clear();
                } else {
                    line += c;
                }
            }
            return lines;
        }(),
        0, "script");
    const auto game = app::MakeGame(
        app::TGameChoices{.DataDir = kData, .LevelFile = level.File, .StartDir = level.StartDir, .Seed = seed});
    app::TScoreKeeper keeper(seed);
    game->Runner().AddSink(keeper);
    app::TEventSource source(events);
    while (!keeper.Result() && game->Runner().Ticks() < maxTicks) (void)game->Runner().Tick(source);
    if (!keeper.Result()) return std::nullopt;
    return TKeptGame{*keeper.Result(), keeper.ReplayText()};
}

const TServedLevel& OwnLevel(const TServedLevels& levels) {
    for (const TServedLevel& level : levels.All())
        if (level.Name == app::kOwnLevelName) return level;
    throw std::runtime_error("the game's own level is not served");
}

TEST(ServerLevels, TheServedIdsAreTheOnesTheGamesOwnTablesGive) {
    const TServedLevels levels(kData);
    const std::vector<app::TLevelInfo> shipped = app::ShippedLevels(kData);
    ASSERT_EQ(levels.All().size(), shipped.size());
    ASSERT_GE(levels.All().size(), 2U);
    for (std::size_t i = 0; i < shipped.size(); ++i) {
        SCOPED_TRACE(shipped[i].Name);
        const TServedLevel& served = levels.All()[i];
        // As the desktop settles a level named on its command line, and names its table.
        const std::optional<app::TLevelChoice> choice = app::NamedLevel(shipped[i].Name, kData);
        ASSERT_TRUE(choice);
        const app::TLevelId id = app::LevelIdFor(app::TGameFiles{.DataDir = kData, .Level = *choice});
        EXPECT_EQ(served.Hash, id.Hash);
        EXPECT_EQ(served.Name, id.Name);
        EXPECT_EQ(levels.Find(id.Hash), &served);
    }
    EXPECT_EQ(levels.Find("0000000000000000"), nullptr);
}

// A player's game started in a level author's folder plays that folder's Map.map; a server
// started there still serves its data folder's levels, pictures and ids, whatever lies beside it.
TEST(ServerLevels, AMapInTheFolderTheServerStartsInChangesNoServedLevel) {
    const TServedLevels elsewhere(kData);
    const test::TScratch scratch;
    const std::string folder = std::filesystem::path(scratch.File("Map.map")).parent_path().string();
    for (const char* name : {"Map.map", "Maze.bmp", "1.bmp", "Player.bmp"}) {
        std::ofstream(scratch.File(name)) << (std::string(name) == "Map.map" ? "Maze.bmp\n" : "not a picture");
    }
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    const TServedLevels here(kData);
    std::filesystem::current_path(before);
    ASSERT_EQ(here.All().size(), elsewhere.All().size());
    for (std::size_t i = 0; i < here.All().size(); ++i) {
        SCOPED_TRACE(here.All()[i].Name);
        EXPECT_EQ(here.All()[i].Hash, elsewhere.All()[i].Hash);
        EXPECT_EQ(here.All()[i].File, elsewhere.All()[i].File);
        EXPECT_EQ(here.All()[i].StartDir, elsewhere.All()[i].StartDir);
        EXPECT_NE(here.All()[i].StartDir, folder);
    }
}

TEST(ServerVerify, AReplayKeptAtAGameOverPlaysAgainToItsResult) {
    const TServedLevels levels(kData);
    const TServedLevel& level = OwnLevel(levels);
    const std::optional<TKeptGame> kept = PlayForTheTable(level, 1, "1 mouse 0 0\n");
    ASSERT_TRUE(kept) << "standing still, a ghost comes by sooner or later";
    const TVerdict verdict = Judge(level.File, level.Hash, kData, kept->Replay);
    ASSERT_TRUE(verdict.Earned) << verdict.Refusal;
    EXPECT_EQ(verdict.Earned->Score, kept->Result.Score);
    EXPECT_EQ(verdict.Earned->Presents, kept->Result.Presents);
    EXPECT_EQ(verdict.Earned->Tick, kept->Result.Tick);

    // The claim decides the rest.
    const TOutcome right = Decide(kept->Result.Score, verdict);
    ASSERT_TRUE(std::holds_alternative<TVerified>(right));
    EXPECT_EQ(std::get<TVerified>(right).Ticks, kept->Result.Tick);
    const TOutcome off = Decide(kept->Result.Score + 1, verdict);
    ASSERT_TRUE(std::holds_alternative<TRejected>(off));
    EXPECT_EQ(std::get<TRejected>(off).Reason, "the score differs: claimed " + std::to_string(kept->Result.Score + 1) +
                                                   ", earned " + std::to_string(kept->Result.Score));
}

TEST(ServerVerify, AReplaySentForAnotherLevelIsPlayedThere) {
    const TServedLevels levels(kData);
    const TServedLevel& own = OwnLevel(levels);
    const std::optional<TKeptGame> kept = PlayForTheTable(own, 1, "1 mouse 0 0\n");
    ASSERT_TRUE(kept);
    // The replay sent under another level's id is played on that level, and earns what it earns there.
    for (const TServedLevel& other : levels.All()) {
        if (&other == &own) continue;
        SCOPED_TRACE(other.Name);
        const TVerdict there = Judge(other.File, other.Hash, kData, kept->Replay);
        // The same inputs played there for as long as the replay lasts.
        const std::optional<TKeptGame> expected = PlayForTheTable(other, 1, "1 mouse 0 0\n", kept->Result.Tick);
        if (!expected) {
            EXPECT_EQ(there.Refusal, "no game over") << "the replay ends before that level's game over";
            continue;
        }
        ASSERT_TRUE(there.Earned) << there.Refusal;
        EXPECT_EQ(there.Earned->Tick, expected->Result.Tick);
        EXPECT_EQ(there.Earned->Score, expected->Result.Score);
    }
    // A hash that is not the file's (the level was changed on disk since) is no level of ours.
    EXPECT_EQ(Judge(own.File, "0123456789abcdef", kData, kept->Replay).Refusal, "unknown level");
}

TEST(ServerVerify, ReplaysThatCannotBeVerifiedSayWhy) {
    const TServedLevels levels(kData);
    const TServedLevel& level = OwnLevel(levels);
    const std::optional<TKeptGame> kept = PlayForTheTable(level, 1, "1 mouse 0 0\n");
    ASSERT_TRUE(kept);
    const std::string head = "yulerunner replay 1\nseed 1\n1 keys\n1 mouse 0 0\n";
    struct Case {
        const char* what;
        std::string replay;
        std::string reason; // its start
    };
    const Case cases[] = {
        {"empty", "", "malformed replay: "},
        {"no format line", "seed 1\nend 5\n", "malformed replay: replay:1:"},
        {"a bad event", head + "5 jump\n", "malformed replay: replay:5:"},
        {"ticks going back", head + "9 click\n3 click\n", "malformed replay: replay:6:"},
        {"a NUL byte", head + std::string("5 cl\0ick\n", 9), "malformed replay: "},
        {"an event past 100,000 ticks", head + "100001 click\n", "too long"},
        {"an end past 100,000 ticks", head + "end 100001\n", "too long"},
        {"ended before the game over", head + "end " + std::to_string(kept->Result.Tick - 1) + "\n", "no game over"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TVerdict verdict = Judge(level.File, level.Hash, kData, c.replay);
        EXPECT_FALSE(verdict.Earned);
        EXPECT_EQ(verdict.Refusal.substr(0, c.reason.size()), c.reason) << verdict.Refusal;
        EXPECT_TRUE(std::holds_alternative<TRejected>(Decide(0, verdict)));
    }
    // Exactly 100,000 is still in.
    EXPECT_TRUE(CheckReplay(head + "100000 click\nend 100000\n").Replay);
    // A long parser message is cut, and what it quotes is escaped.
    const TReplayCheck junk = CheckReplay(head + "5 " + std::string(5000, 'x') + "\x1b[2J\n");
    EXPECT_LE(junk.Refusal.size(), std::string("malformed replay: ").size() + kReplayErrorLength + 8);
    EXPECT_EQ(junk.Refusal.find('\x1b'), std::string::npos);
}

TEST(ServerVerify, TheChildsAnswersAreReadStrictly) {
    const auto child = [](std::string out, int status = 0) {
        return TChildResult{.Started = true, .Exited = true, .ExitStatus = status, .Out = std::move(out)};
    };
    const std::string verified =
        VerdictLine(TVerdict{.Earned = app::TGameResult{.Score = 1500, .Presents = 4, .Tick = 812}});
    const TOutcome good = ReadChild(1500, child(verified + "\n"));
    ASSERT_TRUE(std::holds_alternative<TVerified>(good));
    EXPECT_EQ(std::get<TVerified>(good).Score, 1500);
    EXPECT_EQ(std::get<TVerified>(good).Presents, 4);
    EXPECT_EQ(std::get<TVerified>(good).Ticks, 812);

    const TOutcome refused = ReadChild(1500, child(VerdictLine(TVerdict{.Refusal = "no game over"}) + "\n"));
    ASSERT_TRUE(std::holds_alternative<TRejected>(refused));
    EXPECT_EQ(std::get<TRejected>(refused).Reason, "no game over");

    struct Case {
        const char* what;
        TChildResult result;
        const char* reason;
    };
    TChildResult signalled{.Started = true, .Signal = SIGSEGV};
    TChildResult cpu{.Started = true, .Signal = SIGXCPU};
    TChildResult late{.Started = true, .Signal = SIGKILL, .TimedOut = true};
    TChildResult cut = child(verified);
    cut.OutCut = true;
    const Case cases[] = {
        {"not started", TChildResult{}, "the verifier failed: it could not be started"},
        {"a crash", signalled, "the verifier failed: it crashed (SIGSEGV)"},
        {"the CPU cap", cpu, "the verifier failed: it ran out of time"},
        {"the deadline", late, "the verifier failed: it ran out of time"},
        {"a failure it reported", child("{\"failed\":\"it ran out of memory\"}\n", 1),
         "the verifier failed: it ran out of memory"},
        {"a failure it did not", child("", 3), "the verifier failed: it stopped with status 3"},
        {"nonsense", child("all good\n"), "the verifier failed: its answer could not be read"},
        {"nothing", child(""), "the verifier failed: its answer could not be read"},
        {"too much", cut, "the verifier failed: its answer could not be read"},
        {"a float score", child("{\"score\":1.5,\"presents\":1,\"ticks\":2}\n"),
         "the verifier failed: its answer could not be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TOutcome outcome = ReadChild(1500, c.result);
        ASSERT_TRUE(std::holds_alternative<TFailed>(outcome));
        EXPECT_EQ(std::get<TFailed>(outcome).Reason, c.reason);
    }
}

} // namespace
} // namespace yr::server
