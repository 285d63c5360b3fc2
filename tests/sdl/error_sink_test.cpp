// The once-per-message box policy, with boxes and standard error replaced by recorders.
#include "platform/sdl/MessageBoxErrorSink.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace yr::sdl {
namespace {

using Messages = std::vector<std::string>;

struct Recorder {
    bool boxAllowed = true;
    bool boxWorks = true;
    Messages boxes;
    Messages lines;

    MessageBoxErrorSink Sink() {
        return MessageBoxErrorSink(
            [this](const std::string& m) {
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
    sink.ShowError("late");
    EXPECT_EQ(r.boxes, Messages{"late"});
    EXPECT_EQ(r.lines, (Messages{"early", "early"}));
}

TEST(MessageBoxErrorSink, StderrLinesCarryTheProgramName) {
    testing::internal::CaptureStderr();
    WriteToStderr("Display mode cannot be changed (640x480 16bit)");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "yulerunner: Display mode cannot be changed (640x480 16bit)\n");
}

TEST(MessageBoxErrorSink, TheEnvironmentSwitchesBoxesOff) {
    const char* before = std::getenv("YR_NO_MESSAGE_BOX");
    const std::string saved = before != nullptr ? before : "";
    ::unsetenv("YR_NO_MESSAGE_BOX");
    EXPECT_FALSE(MessageBoxesSuppressed());
    ::setenv("YR_NO_MESSAGE_BOX", "1", 1);
    EXPECT_TRUE(MessageBoxesSuppressed());
    if (before == nullptr) ::unsetenv("YR_NO_MESSAGE_BOX");
    else ::setenv("YR_NO_MESSAGE_BOX", saved.c_str(), 1);
}

} // namespace
} // namespace yr::sdl
