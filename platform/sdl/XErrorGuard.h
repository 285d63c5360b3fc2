#pragma once
// Keeps one harmless X protocol error from ending the game.
//
// While the message loop waits, SDL 2.26 wakes it by sending a client message to the game's
// window over a second X connection. The server may take that request only after the window was
// destroyed on the main connection (the game closing, on a busy machine), and Xlib's default
// handler turns the resulting BadWindow into exit(1). A message for a window that is gone has
// nothing left to do, so that one error is let pass; every other error still goes to the handler
// that was there before.
//
// Installed before SDL's video starts, so SDL's own safety-net handler chains to it and SDL puts
// it back when video shuts down; the guard puts back the handler before it when it goes.
namespace yr::sdl {

// True for the error a message sent to a window already destroyed gives.
[[nodiscard]] bool IsMessageToAGoneWindow(int errorCode, int requestCode);

class XErrorGuard {
public:
    XErrorGuard();
    ~XErrorGuard();
    XErrorGuard(const XErrorGuard&) = delete;
    XErrorGuard& operator=(const XErrorGuard&) = delete;
};

} // namespace yr::sdl
