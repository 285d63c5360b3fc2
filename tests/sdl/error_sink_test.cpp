// The once-per-message box policy, with boxes and standard error replaced by recorders.
#include "platform/sdl/MessageBoxErrorSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace yr::sdl {
namespace {

using Messages = std::vector<std::string>;

// Stands in for the sink's outside world. The callbacks capture this, so the recorder must outlive
// its sink and stay where it is, and a flag changed after Sink() still takes effect on the next
// message.
struct Recorder {
    bool boxAllowed = true;
    bool boxWorks = true;
    Messages boxes;
    Messages lines;

    MessageBoxErrorSink Sink() {
        return MessageBoxErrorSink(
            [this](const std::string& m) {
                // A box that fails to open leaves no entry and returns false, which is how the
                // sink learns that the message still has to go to the lines.
                if (boxWorks) boxes.push_back(m);
                return boxWorks;
            },
            [this] { return boxAllowed; }, [this](const std::string& m) { lines.push_back(m); });
    }
};

TEST(MessageBoxErrorSink, BoxesEachMessageOnceAndSendsTheRestToStderr) {
    struct Case {
        const char* Name;
        bool BoxAllowed;
        bool BoxWorks;
        Messages ExpectedBoxes;
        Messages ExpectedLines;
    };
    // The repeats are not all adjacent: the first message returns after "bad bitmap", so
    // remembering only the latest message would fail. With boxes working, five messages give two
    // boxes and three lines.
    const Messages shown{"Map.map not found", "Map.map not found", "bad bitmap", "Map.map not found", "bad bitmap"};
    const Case cases[] = {
        {"boxes allowed", true, true, {"Map.map not found", "bad bitmap"},
         {"Map.map not found", "Map.map not found", "bad bitmap"}},
        {"no window or YR_NO_MESSAGE_BOX", false, true, {}, shown},
        {"the box cannot open", true, false, {}, shown},
    };
    for (const Case& c : cases) {
        Recorder r;
        r.boxAllowed = c.BoxAllowed;
        r.boxWorks = c.BoxWorks;
        // A new sink for each case, because messages remembered from the previous one would no
        // longer be boxed.
        MessageBoxErrorSink sink = r.Sink();
        for (const std::string& m : shown) sink.ShowError(m);
        EXPECT_EQ(r.boxes, c.ExpectedBoxes) << c.Name;
        EXPECT_EQ(r.lines, c.ExpectedLines) << c.Name;
    }
}

TEST(MessageBoxErrorSink, AMessageFirstSeenWithoutABoxIsNotBoxedLater) {
    // An error raised before the window exists went to the terminal; once is enough.
    Recorder r;
    r.boxAllowed = false;
    MessageBoxErrorSink sink = r.Sink();
    sink.ShowError("early");
    r.boxAllowed = true;
    sink.ShowError("early");
    // A new message does get its box, which shows that the missing box for "early" comes from the
    // sink's memory and not from the flag.
    sink.ShowError("late");
    EXPECT_EQ(r.boxes, Messages{"late"});
    EXPECT_EQ(r.lines, (Messages{"early", "early"}));
}

TEST(MessageBoxErrorSink, ABoxShowsAReadableCutOfALongMessage) {
    struct Case {
        const char* name;
        std::string message;
        std::string boxed;
        bool cut;
    };
    const std::string hundred(kBoxLineLength, 'x');
    std::string manyLines;
    for (int i = 1; i <= 30; ++i) manyLines += "line " + std::to_string(i) + "\n";
    // The "..." takes a line of its own, so nineteen lines of text and the mark make twenty.
    std::string firstNineteen;
    for (int i = 1; i <= 19; ++i) firstNineteen += "line " + std::to_string(i) + "\n";
    std::string endless;
    for (std::size_t i = 1; i < kBoxLines; ++i) endless += std::string(kBoxLineLength, 'z') + "\n";
    // Each character here is three bytes long. The text is one character over the width, so the
    // expected result moves just the last three bytes behind the break.
    std::string snow;
    for (std::size_t i = 0; i < kBoxLineLength + 1; ++i) snow += "\xE2\x9D\x84";
    const Case cases[] = {
        {"short", "cannot find Map.map", "cannot find Map.map", false},
        {"a line of exactly the width", hundred, hundred, false},
        {"one character over, no blank to break at", hundred + "y", hundred + "\ny", false},
        {"words are kept whole", std::string(60, 'a') + " " + std::string(60, 'b'),
         std::string(60, 'a') + " \n" + std::string(60, 'b'), false},
        {"characters, not bytes, are counted", snow, snow.substr(0, snow.size() - 3) + "\n\xE2\x9D\x84", false},
        {"too many lines", manyLines, firstNineteen + "...", true},
        {"one endless line", std::string(100000, 'z'), endless + "...", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool cut = false;
        const std::string boxed = FitForBox(c.message, cut);
        EXPECT_EQ(cut, c.cut);
        EXPECT_EQ(boxed, c.boxed);
        std::size_t lines = 1;
        std::size_t width = 0;
        std::size_t widest = 0;
        // Measures the result independently of FitForBox. UTF-8 continuation bytes have the top
        // bits 10 and are skipped: of E2 9D 84 only E2 adds to the width.
        for (const char ch : boxed) {
            if (ch == '\n') {
                ++lines;
                width = 0;
            } else if ((static_cast<unsigned char>(ch) & 0xC0U) != 0x80U) {
                widest = std::max(widest, ++width);
            }
        }
        EXPECT_LE(lines, kBoxLines);
        EXPECT_LE(widest, kBoxLineLength);
    }

    // What the box leaves out goes to standard error whole, and the box says so.
    Recorder r;
    MessageBoxErrorSink sink = r.Sink();
    sink.ShowError(manyLines);
    ASSERT_EQ(r.boxes.size(), 1u);
    EXPECT_NE(r.boxes[0].find("(the whole message is on standard error)"), std::string::npos) << r.boxes[0];
    // A cut message is both boxed and written out, unlike a short one, which on first showing goes
    // to the box alone.
    EXPECT_EQ(r.lines, Messages{manyLines});
}

TEST(MessageBoxErrorSink, StderrLinesCarryTheProgramName) {
    testing::internal::CaptureStderr();
    WriteToStderr("Display mode cannot be changed (640x480 16bit)");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "yulerunner: Display mode cannot be changed (640x480 16bit)\n");
}

TEST(MessageBoxErrorSink, TheEnvironmentSwitchesBoxesOff) {
    const char* before = std::getenv("YR_NO_MESSAGE_BOX");
    // Copied before the environment is changed, since setenv and unsetenv may invalidate the
    // pointer from getenv.
    const std::string saved = before != nullptr ? before : "";
    ::unsetenv("YR_NO_MESSAGE_BOX");
    EXPECT_FALSE(MessageBoxesSuppressed());
    ::setenv("YR_NO_MESSAGE_BOX", "1", 1);
    EXPECT_TRUE(MessageBoxesSuppressed());
    // The null test keeps a variable that was unset apart from one set to an empty string, as
    // saved is empty for both.
    if (before == nullptr) ::unsetenv("YR_NO_MESSAGE_BOX");
    else ::setenv("YR_NO_MESSAGE_BOX", saved.c_str(), 1);
}

} // namespace
} // namespace yr::sdl
