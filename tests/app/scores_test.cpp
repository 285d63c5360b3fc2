// Score tables: where a score goes, what a name may be, the file's form, and a store that keeps
// every entry whole when writes fail, files are damaged or games end at once.
#include "app/Scores.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace yr::app {
namespace {

namespace fs = std::filesystem;

// Entries keep the order of the list and are not sorted, so a caller passes scores from best to
// worst to get a valid table. The names p0, p1 and so on tell equal scores apart.
std::vector<TScoreEntry> WithScores(std::initializer_list<std::int64_t> scores) {
    std::vector<TScoreEntry> entries;
    int n = 0;
    for (const std::int64_t s : scores)
        entries.push_back(TScoreEntry{.Name = "p" + std::to_string(n++), .Score = s, .Date = "2026-01-01T00:00:00Z",
                                      .Replay = "r.replay"});
    return entries;
}

// Places count from 0, and no value means the score does not enter the table.
TEST(ScoreTable, ANewScoreGoesBelowEveryScoreAtLeastAsGood) {
    struct Case {
        const char* what;
        std::vector<TScoreEntry> entries;
        std::int64_t score;
        std::optional<std::size_t> place;
    };
    // A new score goes after every entry that is greater or equal: 20 into {30, 20, 10} passes 30
    // and 20 and lands at index 2. In a full table of ten, 11 takes index 9 from the 10, while
    // another 10 would land at index 10, which is outside.
    const Case cases[] = {
        {"an empty table", {}, 0, 0},
        {"a negative score still enters an empty table", {}, -5, 0},
        {"the best", WithScores({30, 20, 10}), 31, 0},
        {"between", WithScores({30, 20, 10}), 25, 1},
        {"a tie goes below the earlier equal score", WithScores({30, 20, 10}), 20, 2},
        {"a tie with several", WithScores({30, 20, 20, 20, 10}), 20, 4},
        {"the last place of a short table", WithScores({30, 20, 10}), 5, 3},
        {"a full table: beats the tenth", WithScores({100, 90, 80, 70, 60, 50, 40, 30, 20, 10}), 11, 9},
        {"a full table: ties the tenth, stays out", WithScores({100, 90, 80, 70, 60, 50, 40, 30, 20, 10}), 10,
         std::nullopt},
        {"a full table: below it", WithScores({100, 90, 80, 70, 60, 50, 40, 30, 20, 10}), 3, std::nullopt},
        {"a full table of equal scores", WithScores({5, 5, 5, 5, 5, 5, 5, 5, 5, 5}), 5, std::nullopt},
        {"a full table of equal scores, beaten", WithScores({5, 5, 5, 5, 5, 5, 5, 5, 5, 5}), 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PlaceFor(c.entries, c.score), c.place);
        // Insert changes the vector it is given, so it works on a copy and c.entries stays as the
        // reference for the refused cases.
        std::vector<TScoreEntry> entries = c.entries;
        const std::size_t before = entries.size();
        const TInsertion done = Insert(entries, TScoreEntry{.Name = "new", .Score = c.score});
        // PlaceFor and Insert must agree, since one predicts what the other does.
        EXPECT_EQ(done.Place, c.place);
        if (c.place) {
            EXPECT_EQ(entries[*c.place].Name, "new");
            EXPECT_EQ(entries.size(), std::min(before + 1, kTableSize));
            // Dropped hands back the entry pushed off the end, so that the caller can clean up
            // after it. Ten entries before give 11 > 10 and one dropped; three before give none.
            EXPECT_EQ(done.Dropped.size(), before + 1 > kTableSize ? 1u : 0u);
        } else {
            // A refused score leaves the table exactly as it was.
            EXPECT_EQ(entries, c.entries);
        }
        // Scores never rise from one place to the next, whether or not the new one got in.
        for (std::size_t i = 1; i < entries.size(); ++i) EXPECT_GE(entries[i - 1].Score, entries[i].Score);
    }
}

TEST(ScoreTable, NamesAreOneToSixteenPrintableCharacters) {
    // The limit counts characters, not bytes. Spaces are allowed inside a name but not at either
    // end, and control characters are refused, including the C1 range that UTF-8 spells with two
    // bytes.
    const struct {
        std::string name;
        bool valid;
    } cases[] = {
        {"a", true},
        {"alice", true},
        {"Jean-Luc Picard", true},
        {"sixteen-letters!", true},
        {"seventeen-letters", false},
        {"\xc3\xa9l\xc3\xa8ve", true},                        // accented letters count as one each
        {std::string(16, 'x').replace(0, 1, "\xc3\xa9"), true}, // 16 characters, 17 bytes
        {"", false},
        {" lead", false},
        {"trail ", false},
        {"tab\there", false},
        {"bell\a", false},
        {"esc\x1b[2J", false},
        {"del\x7f", false},
        {"c1\xc2\x9b", false},   // a C1 control in UTF-8
        {"bad\xff", false},       // not UTF-8
        {"cut\xc3", false},       // cut in the middle of a character
        {"over\xc0\xaf", false},  // an overlong slash
        {"sur\xed\xa0\x80", false}, // a surrogate
        {std::string("nul\0in", 6), false},
    };
    for (const auto& c : cases) {
        // WhyNotAName returns the reason for a refusal, so an empty result means the name is
        // valid.
        EXPECT_EQ(WhyNotAName(c.name).empty(), c.valid) << testing::PrintToString(c.name);
    }
}

TEST(ScoreTable, AFileReadsBackAsWrittenAndAnythingElseIsRefusedWithItsLine) {
    // The level name and one player name contain spaces, the seeds are the smallest and the
    // largest possible, and one score is negative. All must survive the trip through text
    // unchanged.
    TScoreTable table{.LevelHash = "0123456789abcdef", .LevelName = "Stage 1-1 (the game's own)"};
    table.Entries = {
        {.Name = "alice", .Score = 1230, .Presents = 3, .Date = "2026-12-17T08:30:12Z", .Seed = 18446744073709551615ULL,
         .Replay = "x-0123456789abcdef.1.replay"},
        {.Name = "bob the great", .Score = -4, .Presents = 0, .Date = "2026-12-17T08:31:00Z", .Seed = 0,
         .Replay = "x.2.replay"},
    };
    const std::string text = FormatTable(table);
    const TScoreTable back = ParseTable(text);
    EXPECT_EQ(back.LevelHash, table.LevelHash);
    EXPECT_EQ(back.LevelName, table.LevelName);
    EXPECT_EQ(back.Entries, table.Entries);

    const std::string head = "yulerunner scores 1\nlevel 0123456789abcdef L\n";
    const std::string good = "entry 5 1 2026-12-17T08:30:12Z 7 a.replay ann\n";
    const struct {
        const char* what;
        std::string text;
        const char* line;
    } bad[] = {
        {"empty", "", "line 1:"},
        {"another program's file", "[scores]\nann=5\n", "line 1:"},
        {"cut short", head + "entry 5 1 2026-12-17T08:30:12Z 7 a.replay an", "line 3:"},
        {"no level line", "yulerunner scores 1\n", "line 2:"},
        {"a bad hash", "yulerunner scores 1\nlevel 0123 L\n", "line 2:"},
        {"not an entry", head + "hello\n", "line 3:"},
        {"a score that is not a number", head + "entry five 1 2026-12-17T08:30:12Z 7 a.replay ann\n", "line 3:"},
        {"a bad date", head + good + "entry 5 1 yesterday 7 a.replay ann\n", "line 4:"},
        {"a replay in another folder", head + "entry 5 1 2026-12-17T08:30:12Z 7 ../x.replay ann\n", "line 3:"},
        {"a hidden replay", head + "entry 5 1 2026-12-17T08:30:12Z 7 .x.replay ann\n", "line 3:"},
        {"a name with an escape", head + "entry 5 1 2026-12-17T08:30:12Z 7 a.replay \x1b[2J\n", "line 3:"},
        {"no name", head + "entry 5 1 2026-12-17T08:30:12Z 7 a.replay\n", "line 3:"},
        {"out of order", head + good + "entry 6 1 2026-12-17T08:30:12Z 7 a.replay ann\n", "line 4:"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        try {
            (void)ParseTable(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const EScoreFileError& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(c.line)) << e.what();
        }
    }
    // Equal scores are in valid order, so eleven good lines make a table one entry longer than the
    // ten it may hold.
    std::string eleven = head;
    for (int i = 0; i < 11; ++i) eleven += good;
    EXPECT_THROW((void)ParseTable(eleven), EScoreFileError);
}

TEST(ScoreTable, PrintedNamesCannotActOnATerminal) {
    // The level name carries a terminal escape sequence that would set the window title. The table
    // is built directly here, so TableText has to filter the name itself.
    TScoreTable table{.LevelHash = "0123456789abcdef", .LevelName = "evil\x1b]0;title\a"};
    table.Entries = {{.Name = "ok", .Score = 9, .Presents = 2, .Date = "2026-12-17T08:30:12Z", .Seed = 4, .Replay = "a.replay"}};
    // The second argument is the place to mark. Place 0 is printed as rank 1 with an arrow before
    // it.
    const std::string text = TableText(table, 0);
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
    EXPECT_EQ(text.find('\a'), std::string::npos) << text;
    EXPECT_NE(text.find("->  1  ok"), std::string::npos) << text;
    EXPECT_NE(text.find("2026-12-17T08:30:12Z"), std::string::npos) << text;
}

class ScoreStore : public testing::Test {
protected:
    // Must be declared before store: members are initialised in order of declaration, and store
    // takes its path from dir. Destruction runs the other way round, so the folder outlives the
    // store.
    const test::ScopedLevelDir dir;
    const TLevelId level{.Name = "Test level", .Hash = "00000000000000aa"};
    TScoreStore store{(dir.Path() / "scores").string()};

    // Replay is left empty. The tests find a replay through the entries the store returns, not
    // through the one passed in.
    static TScoreEntry Entry(const std::string& name, std::int64_t score) {
        return TScoreEntry{.Name = name, .Score = score, .Presents = 1, .Date = "2026-12-17T08:30:12Z", .Seed = 42};
    }
    static std::string ReadAll(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Matches the part anywhere in the file name. The store's folder must exist already, as
    // directory_iterator throws if it does not.
    [[nodiscard]] std::vector<std::string> FilesNamed(std::string_view part) const {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(store.Folder()))
            if (e.path().filename().string().find(part) != std::string::npos) found.push_back(e.path().filename());
        return found;
    }
};

TEST_F(ScoreStore, EachEntryKeepsItsReplayAndOneThatFallsOffTakesItsReplayAlong) {
    // The scores rise from 10 to 100, so each new entry goes to the top and the first, p1, ends in
    // last place.
    for (int i = 1; i <= 10; ++i) {
        const TScoreStore::TResult r = store.Add(level, Entry("p" + std::to_string(i), i * 10), "replay " + std::to_string(i));
        ASSERT_TRUE(r.Place.has_value());
        EXPECT_EQ(*r.Place, 0u);
    }
    TScoreStore::TResult r = store.Read(level);
    ASSERT_EQ(r.Table.Entries.size(), 10u);
    EXPECT_EQ(r.Table.Entries.front().Name, "p10");
    EXPECT_EQ(ReadAll(store.ReplayPath(r.Table.Entries.back())), "replay 1");
    // Kept now, because p1 is no longer in the table once it has fallen off and its path could not
    // be asked for.
    const std::string lowest = store.ReplayPath(r.Table.Entries.back());

    r = store.Add(level, Entry("late", 5), "too low");
    EXPECT_FALSE(r.Place.has_value());
    EXPECT_EQ(FilesNamed(".replay").size(), 10u) << "a score that stays out keeps no replay";

    r = store.Add(level, Entry("new", 55), "replay new");
    ASSERT_TRUE(r.Place.has_value());
    // 100, 90, 80, 70 and 60 stay above 55, which puts it at index 5. The old last entry, p1,
    // falls off and p2 becomes the last.
    EXPECT_EQ(*r.Place, 5u);
    EXPECT_EQ(r.Table.Entries.back().Name, "p2");
    EXPECT_FALSE(fs::exists(lowest)) << "the replay of the entry that fell off";
    EXPECT_EQ(FilesNamed(".replay").size(), 10u);
    EXPECT_EQ(ReadAll(store.ReplayPath(r.Table.Entries[5])), "replay new");
}

TEST_F(ScoreStore, AWriteThatFailsLeavesTheOldTableWholeAndNoStrayFiles) {
    for (int i = 1; i <= 10; ++i) (void)store.Add(level, Entry("player" + std::to_string(i), i), "r");
    const std::string before = ReadAll(store.TablePath(level));
    // The table must be larger than the 200-byte limit set below, or its write would succeed. The
    // replay, "short replay", is small enough to fit, so the failure comes at the table.
    ASSERT_GT(before.size(), 200u);
    const std::vector<std::string> replaysBefore = FilesNamed(".replay");
    // A file-size limit makes the table's write fail part way, for root too.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards.
    const rlimit small{200, old.rlim_max};
    // By default, SIGXFSZ ends the process when a write goes past the limit. Ignored, it lets the
    // write fail with an error that the store can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is noted and checked only after the limit and the signal handler are back. A
    // fatal assertion in between would leave the function and keep the limit for the tests that
    // follow.
    bool failed = false;
    try {
        (void)store.Add(level, Entry("winner", 1000), "short replay");
    } catch (const EScoresError& e) {
        failed = true;
        EXPECT_NE(std::string(e.what()).find("cannot write"), std::string::npos) << e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(failed);
    // The old table must still be there byte for byte, not merely readable.
    EXPECT_EQ(ReadAll(store.TablePath(level)), before);
    EXPECT_EQ(FilesNamed(".replay"), replaysBefore) << "the new entry's replay goes with its table";
    EXPECT_TRUE(FilesNamed(".part-").empty());
    // And the store goes on working.
    EXPECT_EQ(store.Add(level, Entry("winner", 1000), "r").Place, std::optional<std::size_t>(0));
}

TEST_F(ScoreStore, ADamagedOrForeignFileIsSetAsideWithAMessageAndANewTableBegins) {
    // Text that cannot be parsed is set aside as damaged. A well-formed table whose hash is not
    // this level's, ending in bb and not in aa, is set aside as foreign.
    const struct {
        const char* what;
        std::string text;
        const char* suffix;
    } cases[] = {
        {"garbage", "\x01\x02garbage", ".damaged-"},
        {"cut short", "yulerunner scores 1\nlevel 00000000000000aa Test level\nentry 5 1 2026", ".damaged-"},
        {"another level's table", "yulerunner scores 1\nlevel 00000000000000bb Other\n", ".foreign-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case in an empty folder, so that exactly one file set aside can be expected.
        fs::remove_all(store.Folder());
        fs::create_directories(store.Folder());
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the store opens the file.
        std::ofstream(store.TablePath(level), std::ios::binary) << c.text;
        const TScoreStore::TResult r = store.Add(level, Entry("fresh", 7), "r");
        ASSERT_EQ(r.Notes.size(), 1u);
        EXPECT_NE(r.Notes[0].find("a new table begins"), std::string::npos) << r.Notes[0];
        const std::vector<std::string> aside = FilesNamed(c.suffix);
        ASSERT_EQ(aside.size(), 1u);
        // The note has to name the file set aside, so that the player can find it.
        EXPECT_NE(r.Notes[0].find(aside[0]), std::string::npos) << r.Notes[0];
        EXPECT_EQ(ReadAll(fs::path(store.Folder()) / aside[0]), c.text) << "kept as it was";
        ASSERT_EQ(r.Table.Entries.size(), 1u);
        // Reads the table from disk again, to show that the new one was saved and not just
        // returned.
        EXPECT_EQ(store.Read(level).Table.Entries, r.Table.Entries);
    }
}

TEST_F(ScoreStore, TwentyProcessesEndingAtOnceLeaveTheTenBestInAnIntactFile) {
    // Each child waits at a pipe so they all start together.
    int gate[2];
    // Nothing is ever written to the pipe. A read on it blocks until every copy of the write end
    // is closed, and then returns with end of file.
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < 20; ++i) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child closes its own copy of the write end first. If it kept it open, its read would
        // never see the end of the file.
        if (pid == 0) {
            ::close(gate[1]);
            char c = 0;
            (void)::read(gate[0], &c, 1);
            int status = 0;
            try {
                // Each child opens a store of its own on the shared folder, as separate games
                // would.
                TScoreStore mine(store.Folder());
                (void)mine.Add(level, Entry("proc" + std::to_string(i), 100 + i), "replay of " + std::to_string(i));
            } catch (...) {
                // No exception may leave this block, or the child would go on running the test as
                // a second copy of the parent. The failure travels in the exit status instead, and
                // _exit skips destructors, so the child does not remove the folder the others
                // still use.
                status = 1;
            }
            ::_exit(status);
        }
        children.push_back(pid);
    }
    ::close(gate[0]);
    ::close(gate[1]); // everyone's read returns at once
    for (const pid_t pid : children) {
        int status = 0;
        // Waiting for each child means the table is read only after all of them have finished.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const TScoreStore::TResult r = store.Read(level);
    // A note would mean that some process left a table the store could not use.
    EXPECT_TRUE(r.Notes.empty());
    ASSERT_EQ(r.Table.Entries.size(), 10u);
    // The scores are 100 to 119 and all different, so the result does not depend on who finishes
    // first: place 0 is proc19 and place 9 is proc10.
    for (std::size_t k = 0; k < 10; ++k) {
        const int i = 19 - static_cast<int>(k);
        EXPECT_EQ(r.Table.Entries[k].Name, "proc" + std::to_string(i));
        EXPECT_EQ(ReadAll(store.ReplayPath(r.Table.Entries[k])), "replay of " + std::to_string(i));
    }
    // Twenty replays were offered. Those of entries that were pushed out or never got in must be
    // gone.
    EXPECT_EQ(FilesNamed(".replay").size(), 10u);
    EXPECT_TRUE(FilesNamed(".part-").empty());
}

TEST(ScoreFolders, XdgDataHomeWhenAbsoluteElseHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied, because the pointers from getenv may no longer be valid once setenv changes the
    // variables.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    const std::string savedHome = oldHome ? oldHome : "";
    ::setenv("HOME", "/home/h", 1);
    ::setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(DefaultScoresFolder(), "/data/yulerunner");
    ::setenv("XDG_DATA_HOME", "relative", 1);
    // A relative XDG_DATA_HOME is treated as if it were not set.
    EXPECT_EQ(DefaultScoresFolder(), "/home/h/.local/share/yulerunner");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DefaultScoresFolder(), "/home/h/.local/share/yulerunner");
    ::unsetenv("HOME");
    // With neither variable there is no folder to fall back on, so the function throws and does
    // not guess.
    EXPECT_THROW((void)DefaultScoresFolder(), EScoresError);
    // Both variables are unset at this point, so one that was missing before the test needs no
    // further step.
    if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
}

} // namespace
} // namespace yr::app
