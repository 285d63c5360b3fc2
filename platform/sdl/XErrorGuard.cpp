#include "platform/sdl/XErrorGuard.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace yr::sdl {

namespace {

using XErrorHandlerFn = int (*)(Display*, XErrorEvent*);

// Xlib keeps one error handler for the whole process, so the one we pass errors on to is
// process-wide too. Only the guard, on the main thread, sets it.
XErrorHandlerFn previousHandler = nullptr;

int OnXError(Display* display, XErrorEvent* error) {
    if (IsMessageToAGoneWindow(error->error_code, error->request_code)) return 0;
    return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

} // namespace

bool IsMessageToAGoneWindow(int errorCode, int requestCode) {
    return errorCode == BadWindow && requestCode == X_SendEvent;
}

XErrorGuard::XErrorGuard() { previousHandler = XSetErrorHandler(OnXError); }

XErrorGuard::~XErrorGuard() {
    XSetErrorHandler(previousHandler);
    previousHandler = nullptr;
}

} // namespace yr::sdl
