// Input scripts: what each line means, and that a wrong line is named with its file and line.
#include "app/CliError.h"
#include "app/InputScript.h"

#include <gtest/gtest.h>

namespace yr::app {
namespace {

// Compares parsed scripts with tables of expected events and complaints. A single line goes
// through ParseEventLine, which returns an optional event; a whole script goes through
// ParseInputScript, whose second argument is the name its errors begin with. Events parsed that
// way also feed a TEventCursor, which is asked for them in rising tick order. Wrong input must
// arrive as an ECliError, so the tests that expect one add a failure themselves when the call
// returns.
struct GoodLine {
    const char* Text;
    TInputEvent Expected;
};

// Directions combine as bits, so "right left" and "left right" give the same Keys value, and a
// bare "keys" gives 0, no direction held. The limits are inclusive: a pointer at -1000000 or
// 1000000 and a tick of INT64_MAX are still read.
TEST(InputScript, ReadsEveryKindOfEvent) {
    const GoodLine cases[] = {
        {"1 keys", {.Tick = 1, .Kind = TEventKind::Keys, .Keys = 0}},
        {"3 keys up", {.Tick = 3, .Kind = TEventKind::Keys, .Keys = dbUp}},
        {"3 keys right left", {.Tick = 3, .Kind = TEventKind::Keys, .Keys = dbLeft | dbRight}},
        {"7 keys up down left right", {.Tick = 7, .Kind = TEventKind::Keys, .Keys = dbUp | dbDown | dbLeft | dbRight}},
        {"2 mouse 100 -20", {.Tick = 2, .Kind = TEventKind::Mouse, .Mouse = {100, -20}}},
        {"3 mouse -1000000 1000000", {.Tick = 3, .Kind = TEventKind::Mouse, .Mouse = {-1000000, 1000000}}},
        {"\t9   mouse  0\t0  ", {.Tick = 9, .Kind = TEventKind::Mouse, .Mouse = {0, 0}}},
        {"12 click", {.Tick = 12, .Kind = TEventKind::Click}},
        {"12 click # shoot the ghost", {.Tick = 12, .Kind = TEventKind::Click}},
        {"40 altenter", {.Tick = 40, .Kind = TEventKind::AltEnter}},
        {"9223372036854775807 click", {.Tick = INT64_MAX, .Kind = TEventKind::Click}},
    };
    for (const GoodLine& c : cases) {
        SCOPED_TRACE(c.Text);
        const std::optional<TInputEvent> event = ParseEventLine(c.Text);
        // Stops this test when there is no event, because the lines below dereference it.
        ASSERT_TRUE(event.has_value());
        EXPECT_EQ(*event, c.Expected);
        // What we write is what we read: a replay holds events in this form.
        EXPECT_EQ(ParseEventLine(FormatEvent(*event)), event);
    }
}

// Such lines give an empty optional rather than an error. In "   # 5 click" the text after the
// mark would be a valid event by itself, yet it must stay hidden.
TEST(InputScript, BlankAndCommentLinesAreNotEvents) {
    for (const char* text : {"", "   ", "\t", "# a comment", "   # 5 click"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ParseEventLine(text).has_value());
    }
}

struct BadScript {
    const char* Text;
    // Counted from 1 over every line of the text, blank and comment lines included: in "#
    // header\n\n4\n" the wrong line is 3.
    int Line;
    const char* Complaint; // part of the message
};

TEST(InputScript, AMalformedLineIsNamedWithFileAndLine) {
    // Two limits guard the pointer. 2147483648 does not fit in 32 signed bits and is refused as a
    // number, while 2147483620 fits and is refused for lying outside the million.
    const BadScript cases[] = {
        {"click\n", 1, "expected a tick number at the start of the line, found 'click'"},
        {"1 keys\n0 click\n", 2, "tick numbers start at 1, found '0'"},
        {"-3 click\n", 1, "tick numbers start at 1"},
        {"1.5 click\n", 1, "expected a tick number"},
        {"99999999999999999999 click\n", 1, "expected a tick number"},
        {"# header\n\n4\n", 3, "expected an event after the tick number"},
        {"4 jump\n", 1, "unknown event 'jump'"},
        {"4 Click\n", 1, "unknown event 'Click'"},
        {"4 keys up sideways\n", 1, "unknown direction 'sideways'"},
        {"4 keys up up\n", 1, "direction 'up' is listed twice"},
        {"4 mouse 10\n", 1, "'mouse' needs two whole numbers"},
        {"4 mouse 10 20 30\n", 1, "'mouse' needs two whole numbers"},
        {"4 mouse ten 20\n", 1, "the pointer's X must be a whole number, found 'ten'"},
        {"4 mouse 10 2147483648\n", 1, "the pointer's Y must be a whole number, found '2147483648'"},
        {"4 mouse 2147483620 100\n", 1, "the pointer's X and Y must lie from -1000000 to 1000000"},
        {"4 mouse 0 -1000001\n", 1, "the pointer's X and Y must lie from -1000000 to 1000000"},
        {"4 click now\n", 1, "'click' takes nothing more, found 'now'"},
        {"4 altenter twice\n", 1, "'altenter' takes nothing more"},
        {"5 click\r\n4 click\r\n", 2, "tick 4 comes after tick 5; events must be in tick order"},
    };
    for (const BadScript& c : cases) {
        SCOPED_TRACE(c.Text);
        try {
            (void)ParseInputScript(c.Text, "walk.txt");
            // Without this, a script that is wrongly accepted would throw nothing and the case
            // would pass.
            ADD_FAILURE() << "no error";
        } catch (const ECliError& e) {
            const std::string message = e.what();
            // Searching backwards from position 0 can only match at the very start, so a result of
            // 0 means the message begins with file and line.
            EXPECT_EQ(message.rfind("walk.txt:" + std::to_string(c.Line) + ": ", 0), 0u) << message;
            EXPECT_NE(message.find(c.Complaint), std::string::npos) << message;
        }
    }
}

// Equal ticks are allowed, and their events must not be sorted by kind or merged: both clicks of
// tick 2 survive, on either side of the keys and Alt+Enter.
TEST(InputScript, KeepsFileOrderWithinATick) {
    const TInputEvents events = ParseInputScript("2 click\n2 keys left\n2 altenter\n2 click\n3 keys\n", "s");
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].Kind, TEventKind::Click);
    EXPECT_EQ(events[1].Kind, TEventKind::Keys);
    EXPECT_EQ(events[2].Kind, TEventKind::AltEnter);
    EXPECT_EQ(events[3].Kind, TEventKind::Click);
    EXPECT_EQ(events[4].Tick, 3);
}

// The addresses are compared, not the values: the cursor points into the caller's list, so that
// list must outlive it. A null pointer means the tick has nothing more, while Done turns true only
// once the last event has been handed out.
TEST(InputScript, CursorHandsOutEachTicksEventsOnce) {
    const TInputEvents events = ParseInputScript("1 keys up\n1 click\n4 click\n", "s");
    TEventCursor cursor(events);
    EXPECT_EQ(cursor.NextAt(1), &events[0]);
    EXPECT_EQ(cursor.NextAt(1), &events[1]);
    EXPECT_EQ(cursor.NextAt(1), nullptr);
    EXPECT_EQ(cursor.NextAt(2), nullptr);
    EXPECT_EQ(cursor.NextAt(3), nullptr);
    EXPECT_FALSE(cursor.Done());
    EXPECT_EQ(cursor.NextAt(4), &events[2]);
    EXPECT_TRUE(cursor.Done());
}

TEST(InputScript, AFileThatCannotBeReadIsNamed) {
    try {
        (void)ReadInputScript("/nonexistent/dir/script.txt");
        ADD_FAILURE() << "no error";
    } catch (const ECliError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/dir/script.txt: cannot read the input script"),
                  std::string::npos)
            << e.what();
    }
}

} // namespace
} // namespace yr::app
