// Replay files: the format line, the seed, the events and the end line; a writer and a reader
// that agree; and clear errors for files that are not replays.
#include "app/CliError.h"
#include "app/Replay.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace yr::app {
namespace {

namespace fs = std::filesystem;

// Blank lines and "#" lines are skipped even between the format line and the seed, and a comment
// may still follow "end". An event line gives its tick first, then its kind and arguments.
TEST(Replay, ReadsSeedEventsAndEnd) {
    const TReplay r = ParseReplay("yulerunner replay 1\n"
                                  "# recorded on the test machine\n"
                                  "seed 18446744073709551615\n"
                                  "1 keys\n1 mouse 5 6\n\n3 keys right\n4 click\n9 altenter\n"
                                  "end 12\n# trailing comment\n",
                                  "r.rep");
    // This is 2^64 - 1, the largest seed an unsigned 64-bit number holds. The malformed cases
    // below refuse the number one higher.
    EXPECT_EQ(r.Seed, 18446744073709551615ULL);
    // An assertion that stops the test, because the lines below index into Events.
    ASSERT_EQ(r.Events.size(), 5u);
    // Two events share tick 1. They keep the order of their lines, so index 1 is the mouse event
    // and index 0 the bare "1 keys".
    EXPECT_EQ(r.Events[1], (TInputEvent{.Tick = 1, .Kind = TEventKind::Mouse, .Mouse = {5, 6}}));
    EXPECT_EQ(r.Events[2], (TInputEvent{.Tick = 3, .Kind = TEventKind::Keys, .Keys = dbRight}));
    EXPECT_EQ(r.Events[4].Kind, TEventKind::AltEnter);
    // The end tick is independent of the last event: here the events stop at tick 9 and the replay
    // runs on to 12.
    EXPECT_EQ(r.EndTick, std::optional<std::int64_t>(12));
}

// EndTick is optional so that a recording which stopped without its "end" line still parses. A
// caller has to test it before use, as a missing end is not reported as an error.
TEST(Replay, ACutShortRecordingHasNoEndAndStillReads) {
    const TReplay r = ParseReplay("yulerunner replay 1\nseed 7\n1 keys up\n", "r.rep");
    EXPECT_EQ(r.Seed, 7u);
    EXPECT_EQ(r.Events.size(), 1u);
    EXPECT_FALSE(r.EndTick.has_value());
}

// Line is the 1-based line number the message must carry, and Complaint is a part of the message,
// not the whole of it.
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
            // rfind with a start position of 0 can match only at the very beginning, so this is a
            // prefix test: file name, colon, line number, colon.
            EXPECT_EQ(message.rfind("bug.rep:" + std::to_string(c.Line) + ": ", 0), 0u) << message;
            EXPECT_NE(message.find(c.Complaint), std::string::npos) << message;
        }
    }
}

// A replay is UTF-8 text without a byte order mark, as the game writes it, with LF, CR LF or CR
// line breaks; bytes in comments are the author's business. Any other encoding is refused and
// named for what it is, never quoted: a byte order mark would show as nothing at all.
TEST(Replay, TakesUtf8WithoutAByteOrderMarkAndNamesEveryOtherEncoding) {
    const std::string body = "yulerunner replay 1\nseed 3\n2 click\nend 4\n";
    // All five must give the same seed, event and end. The last one also shows that a comment may
    // follow an event on its own line, and that bytes which are not valid UTF-8 do no harm inside
    // a comment.
    const std::string taken[] = {
        body,
        "yulerunner replay 1\r\nseed 3\r\n2 click\r\nend 4\r\n",
        "yulerunner replay 1\rseed 3\r2 click\rend 4\r",
        "yulerunner replay 1\n# caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x8e\x84\nseed 3\n2 click\nend 4\n",
        "yulerunner replay 1\n# Latin-1: caf\xe9\nseed 3\n2 click # \xff\nend 4\n",
    };
    for (const std::string& text : taken) {
        SCOPED_TRACE(text);
        const TReplay r = ParseReplay(text, "ok.rep");
        EXPECT_EQ(r.Seed, 3u);
        ASSERT_EQ(r.Events.size(), 1u);
        EXPECT_EQ(r.Events[0].Kind, TEventKind::Click);
        EXPECT_EQ(r.EndTick, std::optional<std::int64_t>(4));
    }

    // Widens ASCII text by putting a NUL beside each byte: "y" becomes 79 00 in little-endian
    // order and 00 79 in big-endian. The braces build a two-character string, so the NUL is kept.
    const auto utf16 = [](const std::string& text, bool bigEndian) {
        std::string out;
        for (const char c : text) out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
        return out;
    };
    using namespace std::string_literals;
    // Text is a std::string because several cases hold NUL bytes, at which a plain C string would
    // end.
    struct Refused {
        std::string Text;
        int Line;
        const char* Complaint;
    };
    const Refused refused[] = {
        {"", 1, "the file is empty"},
        {"\n" + body, 1, "not a replay: the first line must be"},
        {"\xEF\xBB\xBF" + body, 1, "the file starts with a UTF-8 byte order mark"},
        {"\xFF\xFE" + utf16(body, false), 1, "UTF-16"},
        {"\xFE\xFF" + utf16(body, true), 1, "UTF-16"},
        {utf16(body, false), 1, "NUL byte"},
        {utf16(body, true), 1, "NUL byte"},
        {"\0"s, 1, "NUL byte"},
        {"\0"s + body, 1, "NUL byte"},
        {"yulerunner replay 1\nseed 3\n# a\0b\n2 click\n"s, 3, "NUL byte"},
    };
    for (const auto& [text, line, complaint] : refused) {
        // PrintToString writes NULs and other unprintable bytes as escapes, so a failing case can
        // be told from the others.
        SCOPED_TRACE(::testing::PrintToString(text));
        try {
            (void)ParseReplay(text, "bad.rep");
            ADD_FAILURE() << "taken";
        } catch (const ECliError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind("bad.rep:" + std::to_string(line) + ": ", 0), 0u) << message;
            EXPECT_NE(message.find(complaint), std::string::npos) << message;
            // Named, not quoted: nothing of the file's own bytes, visible or not, is in the message.
            EXPECT_EQ(message.find("\xEF\xBB\xBF"), std::string::npos) << message;
            // This looks for a backslash followed by "x", the form the bytes would have if the
            // message quoted them escaped.
            EXPECT_EQ(message.find("\\x"), std::string::npos) << message;
        }
    }
}

// A bad line is quoted by its start: a replay may be a single line of megabytes.
TEST(Replay, ALongBadLineIsQuotedByItsStartOnly) {
    const std::string junk(1 << 20, 'x');
    const std::string accented = std::string(79, 'a') + "\xc3\xa9" + junk;
    // The "was cut short" case has no line break at its end. A bad last line without one counts as
    // an interrupted recording and gives a warning, while the other cases throw.
    const std::pair<std::string, std::string> cases[] = {
        {junk + "\nseed 1\n", "found \"xxxx"},
        {"yulerunner replay 1\nseed 1 " + junk + "\n", "expected \"seed N\""},
        {"yulerunner replay 1\nseed " + junk + "\n", "the seed must be a whole number"},
        {"yulerunner replay 1\nseed 1\nend " + junk + "\n", "expected \"end T\""},
        {"yulerunner replay 1\nseed 1\n1 keys up\n2 mouse 1 2 " + junk, "was cut short"},
        // Cut before the accent, never inside it.
        {"yulerunner replay 1\nseed 1\nend 5 " + accented + "\n", "found \"end 5 aaa"},
    };
    for (const auto& [text, complaint] : cases) {
        // The trace shows the complaint and not the text, which is over a million bytes long.
        SCOPED_TRACE(complaint);
        std::string message;
        try {
            // Both outcomes end in one string, so the same limits hold for warnings and errors. If
            // a bad line were taken silently, the message would be empty and the first check below
            // would fail.
            message = ParseReplay(text, "long.rep").Warning;
        } catch (const ECliError& e) {
            message = e.what();
        }
        EXPECT_NE(message.find(complaint), std::string::npos) << message.substr(0, 300);
        EXPECT_LT(message.size(), 400u) << message.substr(0, 300);
        EXPECT_NE(message.find("more bytes)"), std::string::npos) << message.substr(0, 300);
        EXPECT_EQ(message.find("\\x"), std::string::npos) << message.substr(0, 300);
    }
}

// A player makes a few clicks and Alt+Enters between two ticks; a file may not hold more than
// kMaxActionsPerTick in one, however they are spread over the ticks around it.
TEST(Replay, OneTickHoldsAtMostSoManyClicksAndAltEnters) {
    const auto replay = [](int clicks, int altEnters, const char* otherTick) {
        std::string text = "yulerunner replay 1\nseed 1\n1 click\n";
        for (int i = 0; i < clicks; ++i) text += "2 click\n2 keys up\n2 mouse 1 1\n";
        for (int i = 0; i < altEnters; ++i) text += "2 altenter\n";
        return text + otherTick + "end 9\n";
    };
    const int most = static_cast<int>(kMaxActionsPerTick);
    EXPECT_EQ(ParseReplay(replay(most, 0, "3 click\n"), "r.rep").Events.size(), 2u + 3u * kMaxActionsPerTick);
    // With 40 Alt+Enters the clicks are most - 40. The literal 60 fits only while
    // kMaxActionsPerTick is 100, so this line has to change with that constant.
    EXPECT_EQ(ParseReplay(replay(most - 40, 40, "3 altenter\n"), "r.rep").Events.size(), 2u + 3u * 60u + 40u);
    const std::tuple<int, int, int> over[] = {  // clicks, Alt+Enters, the line refused
        {most + 1, 0, 3 + 3 * most + 1}, {0, most + 1, 3 + most + 1}, {most, 1, 3 + 3 * most + 1}};
    for (const auto& [clicks, altEnters, line] : over) {
        SCOPED_TRACE(std::to_string(clicks) + " clicks, " + std::to_string(altEnters) + " Alt+Enters");
        try {
            (void)ParseReplay(replay(clicks, altEnters, ""), "r.rep");
            ADD_FAILURE() << "taken";
        } catch (const ECliError& e) {
            EXPECT_EQ(std::string(e.what()), "r.rep:" + std::to_string(line) + ": tick 2 has more than " +
                                                 std::to_string(most) + " clicks and Alt+Enters, more than a player "
                                                 "makes in a second");
        }
    }
}

// Gives each test a folder of its own, named after the test, so the files of one are not seen by
// another.
class ReplayFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("yr-replay-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an earlier run may have left behind if it ended before TearDown.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Binary mode keeps line breaks as they are on disk, so the comparison is byte for byte.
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
    // Chosen for the edges of the format: no keys held, which is written as a bare "keys", a
    // negative coordinate, two keys in one event, and ticks shared by several events.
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
        // Until Finish, the recording exists only under the name WritingTo gives.
        EXPECT_FALSE(std::filesystem::exists(file));
        writer.Finish(31);
        writer.Write(events[0]); // ignored after the end
        EXPECT_FALSE(writer.Failed());
    }
    const TReplay back = ReadReplay(file.string());
    EXPECT_EQ(back.Seed, 424242u);
    // Equality here also proves that the Write after Finish added nothing.
    EXPECT_EQ(back.Events, events);
    EXPECT_EQ(back.EndTick, std::optional<std::int64_t>(31));
}

TEST_F(ReplayFile, AWriterThatCannotCreateItsFileSaysSo) {
    try {
        // The folders "no" and "such" do not exist. The writer does not create them, and the error
        // comes from its constructor, before any event is lost.
        TReplayWriter writer((dir_ / "no" / "such" / "dir.rep").string(), 1);
        ADD_FAILURE() << "no error";
    } catch (const ECliError& e) {
        EXPECT_NE(std::string(e.what()).find("cannot write the replay"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace yr::app
