// The assembled platform and the pointer, on SDL's dummy video driver; which video drivers count
// as a display.
#include "DummyVideo.h"

#include "platform/Errors.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/VideoDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace yr::sdl {
namespace {

TEST(SdlPlatform, WithoutAnyDisplayStartUpFailsWithOneClearLine) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "no-such-display", SDL_HINT_OVERRIDE);
    try {
        SdlPlatform platform;
        ADD_FAILURE() << "started without a display";
    } catch (const EPlatformError& e) {
        const std::string message = e.what();
        EXPECT_EQ(message.rfind("no display available: ", 0), 0u) << message;
        EXPECT_NE(message.find("no-such-display"), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

TEST(SdlPlatform, OnlyADriverThatShowsWindowsOrOneAskedForCountsAsADisplay) {
    struct Case {
        const char* Driver;
        const char* Requested; // SDL_VIDEODRIVER
        bool Counts;
    };
    const Case cases[] = {
        {"x11", "", true},
        {"wayland", "", true},
        {"KMSDRM", "", true},
        // What SDL falls back to when no screen can be reached.
        {"offscreen", "", false},
        {"dummy", "", false},
        {"evdev", "", false},
        {"", "", false},
        // Named on purpose, in any case, alone or in a list.
        {"dummy", "dummy", true},
        {"offscreen", "OffScreen", true},
        {"offscreen", "x11,offscreen", true},
        {"dummy", "wayland,x11", false},
        {"dummy", "dummy2,dumm,,", false},
        {"x11", "dummy", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DriverShowsPicture(c.Driver, c.Requested), c.Counts) << c.Driver << " asked for: " << c.Requested;
    }
}

TEST(SdlPlatform, ErrorsGoToStderrWhenBoxesAreSwitchedOffEvenWithAWindow) {
    ASSERT_NE(std::getenv("YR_NO_MESSAGE_BOX"), nullptr) << "run under CTest, which sets YR_NO_MESSAGE_BOX";
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    {
        SdlPlatform platform;
        platform.Display().Initialize(TDisplayRequest{});
        ASSERT_TRUE(platform.Display().Poll().CanDraw);
        testing::internal::CaptureStderr();
        platform.Errors().ShowError("first");
        platform.Errors().ShowError("first");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "yulerunner: first\nyulerunner: first\n");
    }
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

class PointerOnDummyVideo : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(video_.Ok()); }
    DummyVideo video_;
    SdlDisplay display_;
    SdlPointer pointer_{display_};
};

// Full screen only: the dummy driver has no real global pointer, and at full screen the window
// sits at (0, 0), so whichever way SDL reports the pointer the mapping is the one under test.
TEST_F(PointerOnDummyVideo, ReadsThePictureCoordinatesUnderThePointerAtFullScreen) {
    EXPECT_EQ(pointer_.ClientPos(), (TPoint{0, 0})) << "no window yet";
    struct Case {
        int X, Y;
        TPoint Expected;
    };
    const Case cases[] = {
        {512, 384, {320, 240}}, {8, 8, {5, 5}}, {1023, 767, {639, 479}}, {0, 767, {0, 479}},
    };
    display_.Initialize(TDisplayRequest{});
    for (const Case& c : cases) {
        SDL_WarpMouseInWindow(display_.Window(), c.X, c.Y);
        SDL_PumpEvents();
        EXPECT_EQ(pointer_.ClientPos(), c.Expected) << c.X << "," << c.Y;
    }
}

} // namespace
} // namespace yr::sdl
