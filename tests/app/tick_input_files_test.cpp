// Tick input to and from files: a script's or replay's events as the input of each tick, and a
// recording writing each tick's input down so that reading it back gives the same ticks.
#include "CliTestSupport.h"
#include "app/EventSource.h"
#include "app/InputScript.h"
#include "app/Recorder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace yr::app {
namespace {

using enum TTickAction;

// Turns event lists into the input of each tick and back again. Drain asks a TEventSource for
// ticks 1, 2, 3 and so on until it has the number wanted or InputFor returns false, so the length
// of its result shows where the source ended. The Recorder fixture goes the other way and sends
// ticks through a TReplayRecorder into a file. The last test joins both: it records, reads the
// file back and drains it.
std::vector<TTickInput> Drain(TEventSource& source, std::int64_t ticks) {
    std::vector<TTickInput> inputs;
    for (std::int64_t tick = 1; tick <= ticks; ++tick) {
        // New for each tick, so keys and a pointer position that last must be supplied by the
        // source and cannot be left over from the tick before.
        TTickInput input;
        if (!source.InputFor(tick, input)) break;
        inputs.push_back(input);
    }
    return inputs;
}

TEST(EventSource, StatesLastFromTheirTickOnAndActionsBelongToTheirTick) {
    const TInputEvents events = ParseInputScript("2 keys right\n2 click\n2 mouse 5 6\n2 altenter\n2 click\n"
                                                 "4 keys up left\n4 keys down\n5 mouse -3 490\n",
                                                 "play.txt");
    TEventSource source(events);
    // One row for each tick from 1. Tick 1 has no events and gets the zero state, tick 2 keeps its
    // three actions in script order, and tick 6, past the last event, repeats the keys and pointer
    // of tick 5.
    const std::vector<TTickInput> expected{
        {0, {0, 0}, {}},
        {dbRight, {5, 6}, {Click, AltEnter, Click}},
        {dbRight, {5, 6}, {}},
        {dbDown, {5, 6}, {}}, // the last keys event of a tick wins
        {dbDown, {-3, 490}, {}},
        {dbDown, {-3, 490}, {}},
    };
    EXPECT_EQ(Drain(source, 6), expected);
}

TEST(EventSource, EndsAfterTheEndTickWhenGivenOne) {
    const TInputEvents events = ParseInputScript("1 keys up\n3 click\n", "play.txt");
    TEventSource open(events);
    EXPECT_EQ(Drain(open, 5).size(), 5u);
    TEventSource ending(events, 2);
    // The end tick itself is still played: ticks 1 and 2 come, tick 3 is refused.
    EXPECT_EQ(Drain(ending, 5).size(), 2u);
    TTickInput input;
    EXPECT_FALSE(ending.InputFor(3, input));
    EXPECT_TRUE(input.Actions.empty()) << "the click after the end never comes";
}

class Recorder : public testing::Test {
protected:
    yr::test::ScopedLevelDir dir_;

    std::vector<std::string> Record(const std::vector<TTickInput>& ticks, std::vector<TTickAction> unapplied = {}) {
        TReplayWriter writer("rec.rep", 42);
        TReplayRecorder recorder(writer);
        for (std::size_t i = 0; i < ticks.size(); ++i) recorder.TickStarting(static_cast<std::int64_t>(i) + 1, ticks[i]);
        // Ticks count from 1, so the size is also the number of the last tick. Unapplied actions
        // are written under the tick after it.
        recorder.Finish(static_cast<std::int64_t>(ticks.size()), unapplied);
        recorder.Finish(99); // a second end changes nothing
        // Read while the writer is still in scope, so Finish must already have brought the whole
        // text to the file.
        return test::ReadLines(dir_.Path() / "rec.rep");
    }
};

TEST_F(Recorder, WritesTheFirstTickWholeThenActionsAndWhatChanged) {
    const std::vector<std::string> lines = Record(
        {
            {0, {0, 0}, {}},
            {0, {0, 0}, {}},
            {dbUp | dbLeft, {0, 0}, {Click}},
            {dbUp | dbLeft, {7, -8}, {AltEnter, Click}},
            {0, {7, -8}, {}},
        },
        {Click, AltEnter});
    // Tick 2 changes nothing and gets no line. Tick 4 has no keys line because up and left are
    // still held from tick 3.
    const std::vector<std::string> expected{"yulerunner replay 1", "seed 42", "1 keys", "1 mouse 0 0", "3 click",
                                            "3 keys up left", "4 altenter", "4 click", "4 mouse 7 -8", "5 keys",
                                            // what came after the last tick, before the end
                                            "6 click", "6 altenter", "end 5"};
    EXPECT_EQ(lines, expected);
}

TEST_F(Recorder, ReadingARecordingBackGivesTheSameTicks) {
    const std::vector<TTickInput> ticks{
        {dbRight, {320, 240}, {}},
        {dbRight, {320, 240}, {Click}},
        {dbRight | dbDown, {-40, 481}, {}},
        {dbRight | dbDown, {-40, 481}, {AltEnter, AltEnter}},
        {0, {0, 0}, {}},
        {dbUp | dbDown | dbLeft | dbRight, {0, 0}, {Click}},
        {dbLeft, {639, 479}, {}},
    };
    (void)Record(ticks, {Click});
    const TReplay replay = ReadReplay("rec.rep");
    EXPECT_EQ(replay.Seed, 42u);
    EXPECT_EQ(replay.EndTick, std::optional<std::int64_t>(7));
    TEventSource source(replay.Events, replay.EndTick);
    // Ten ticks are asked for and seven come. The unapplied click was recorded under tick 8, after
    // the end, so it does not appear.
    EXPECT_EQ(Drain(source, 10), ticks);
}

} // namespace
} // namespace yr::app
