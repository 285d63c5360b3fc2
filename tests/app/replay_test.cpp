// Replay files: the format line, the seed, the events and the end line; a writer and a reader
// that agree; and clear errors for files that are not replays.
#include "app/CliError.h"
#include "app/Replay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace yr::app {
namespace {

namespace fs = std::filesystem;

TEST(Replay, ReadsSeedEventsAndEnd) {
    const TReplay r = ParseReplay("yulerunner replay 1\n"
                                  "# recorded on the test machine\n"
                                  "seed 18446744073709551615\n"
                                  "1 keys\n1 mouse 5 6\n\n3 keys right\n4 click\n9 altenter\n"
                                  "end 12\n# trailing comment\n",
                                  "r.rep");
    EXPECT_EQ(r.Seed, 18446744073709551615ULL);
    ASSERT_EQ(r.Events.size(), 5u);
    EXPECT_EQ(r.Events[1], (TInputEvent{.Tick = 1, .Kind = TEventKind::Mouse, .Mouse = {5, 6}}));
    EXPECT_EQ(r.Events[2], (TInputEvent{.Tick = 3, .Kind = TEventKind::Keys, .Keys = dbRight}));
    EXPECT_EQ(r.Events[4].Kind, TEventKind::AltEnter);
    EXPECT_EQ(r.EndTick, std::optional<std::int64_t>(12));
}

TEST(Replay, ACutShortRecordingHasNoEndAndStillReads) {
    const TReplay r = ParseReplay("yulerunner replay 1\nseed 7\n1 keys up\n", "r.rep");
    EXPECT_EQ(r.Seed, 7u);
    EXPECT_EQ(r.Events.size(), 1u);
    EXPECT_FALSE(r.EndTick.has_value());
}

struct BadReplay {
    const char* Text;
    int Line;
    const char* Complaint;
};

TEST(Replay, AMalformedReplayIsNamedWithFileAndLine) {
    const BadReplay cases[] = {
        {"", 1, "not a replay: the first line must be \"yulerunner replay 1\""},
        {"1 keys up\n", 1, "not a replay"},
        {"yulerunner replay 2\nseed 1\n", 1, "replay format version '2' is not one this program reads"},
        {"yulerunner replay 1\n", 2, "the replay ends before its \"seed N\" line"},
        {"yulerunner replay 1\n1 keys\n", 2, "expected \"seed N\" after the format line"},
        {"yulerunner replay 1\nseed\n", 2, "expected \"seed N\""},
        {"yulerunner replay 1\nseed -1\n", 2, "the seed must be a whole number"},
        {"yulerunner replay 1\nseed 18446744073709551616\n", 2, "the seed must be a whole number"},
        {"yulerunner replay 1\nseed 1\n1 keys\n2 fly\n", 4, "unknown event 'fly'"},
        {"yulerunner replay 1\nseed 1\n5 click\n3 click\n", 4, "tick 3 comes after tick 5"},
        {"yulerunner replay 1\nseed 1\n1 click\nend\n", 4, "expected \"end T\""},
        {"yulerunner replay 1\nseed 1\n1 click\nend 10\n11 click\n", 5, "nothing may follow the \"end\" line"},
        {"yulerunner replay 1\nseed 1\n12 click\nend 10\n", 4, "the replay ends at tick 10 but has events for tick 12"},
    };
    for (const BadReplay& c : cases) {
        SCOPED_TRACE(c.Text);
        try {
            (void)ParseReplay(c.Text, "bug.rep");
            ADD_FAILURE() << "no error";
        } catch (const ECliError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind("bug.rep:" + std::to_string(c.Line) + ": ", 0), 0u) << message;
            EXPECT_NE(message.find(c.Complaint), std::string::npos) << message;
        }
    }
}

class ReplayFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("yr-replay-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    static std::string Slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir_;
};

TEST_F(ReplayFile, WhatTheWriterWritesTheReaderReadsBack) {
    const fs::path file = dir_ / "game.rep";
    const TInputEvents events{{.Tick = 1, .Kind = TEventKind::Keys, .Keys = 0},
                              {.Tick = 1, .Kind = TEventKind::Mouse, .Mouse = {-3, 480}},
                              {.Tick = 2, .Kind = TEventKind::Keys, .Keys = dbUp | dbLeft},
                              {.Tick = 2, .Kind = TEventKind::Click},
                              {.Tick = 30, .Kind = TEventKind::AltEnter}};
    {
        TReplayWriter writer(file.string(), 424242);
        for (const TInputEvent& e : events) writer.Write(e);
        // Every line is on disk as soon as it is written, before the writer goes away, in the
        // file that takes the name only once the recording ends.
        EXPECT_EQ(Slurp(writer.WritingTo()), "yulerunner replay 1\nseed 424242\n1 keys\n1 mouse -3 480\n"
                                             "2 keys up left\n2 click\n30 altenter\n");
        EXPECT_FALSE(std::filesystem::exists(file));
        writer.Finish(31);
        writer.Write(events[0]); // ignored after the end
        EXPECT_FALSE(writer.Failed());
    }
    const TReplay back = ReadReplay(file.string());
    EXPECT_EQ(back.Seed, 424242u);
    EXPECT_EQ(back.Events, events);
    EXPECT_EQ(back.EndTick, std::optional<std::int64_t>(31));
}

TEST_F(ReplayFile, AWriterThatCannotCreateItsFileSaysSo) {
    try {
        TReplayWriter writer((dir_ / "no" / "such" / "dir.rep").string(), 1);
        ADD_FAILURE() << "no error";
    } catch (const ECliError& e) {
        EXPECT_NE(std::string(e.what()).find("cannot write the replay"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace yr::app
