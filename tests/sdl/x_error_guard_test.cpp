// The X error guard lets a message to a destroyed window pass and hands every other error on.
#include "platform/sdl/XErrorGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>

// After the test framework: Xlib's macros (None, Bool, Status) would break its headers.
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace yr::sdl {
namespace {

TEST(XErrorGuard, OnlyAMessageToAGoneWindowIsHarmless) {
    struct Case {
        int error;
        int request;
        bool harmless;
    };
    const Case cases[] = {
        {BadWindow, X_SendEvent, true},
        {BadWindow, X_MapWindow, false},
        {BadWindow, X_ChangeProperty, false},
        {BadValue, X_SendEvent, false},
        {BadMatch, X_SendEvent, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "error " << c.error << ", request " << c.request);
        EXPECT_EQ(IsMessageToAGoneWindow(c.error, c.request), c.harmless);
    }
}

// What reaches the handler that was in place before the guard. Xlib's handler takes no user
// data, so the record has to live outside the test.
struct TSeen {
    int Errors = 0;
    int LastRequest = 0;
};
TSeen seen;

int Record(Display* /*display*/, XErrorEvent* error) {
    ++seen.Errors;
    seen.LastRequest = error->request_code;
    return 0;
}

void SendTo(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.format = 32;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

// ctest runs this under xvfb-run (sdl.XErrorGuardOnAServer).
TEST(XErrorGuardOnAServer, PassesAMessageToAGoneWindowAndHandsOnEverythingElse) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X server";
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
    XDestroyWindow(display, gone);
    XSync(display, False);

    seen = {};
    const auto before = XSetErrorHandler(Record);
    {
        const XErrorGuard guard;
        SendTo(display, gone);
        EXPECT_EQ(seen.Errors, 0) << "a message to a destroyed window reached the handler before the guard";
        XMapWindow(display, gone);
        XSync(display, False);
        EXPECT_EQ(seen.Errors, 1) << "another error on the same window was swallowed";
        EXPECT_EQ(seen.LastRequest, X_MapWindow);
    }
    SendTo(display, gone);
    EXPECT_EQ(seen.Errors, 2) << "the guard left its handler in place";
    XSetErrorHandler(before);
    XCloseDisplay(display);
}

} // namespace
} // namespace yr::sdl
