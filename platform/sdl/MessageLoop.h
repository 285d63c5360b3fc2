#pragma once
// The message loop: timer ticks on a steady schedule, and between them the window's events
// one at a time. It sleeps until the next tick is due or an event arrives (Sleep.h), so a game
// that only waits costs next to nothing.
#include "platform/ErrorSink.h"
#include "platform/FormEvents.h"
#include "platform/sdl/Gamepad.h"
#include "platform/sdl/SdlDisplay.h"

#include <SDL.h>

namespace yr::sdl {

class MessageLoop {
public:
    // With `pads`, their clicks and Alt+Enter reach the form like the mouse's and the keyboard's.
    MessageLoop(SdlDisplay& display, IErrorSink& errors, Gamepad* pads = nullptr)
        : display_(display), errors_(errors), pads_(pads) {}

    // Runs until the window is closed or the application is asked to quit; returns 0.
    int Run(IFormEvents& form);

private:
    // Hands one event to the form; true when it ends the loop.
    [[nodiscard]] bool Dispatch(const SDL_Event& event, IFormEvents& form);
    // Every event that arrived while the tick ran, before the next tick may run.
    [[nodiscard]] bool DispatchPending(IFormEvents& form);
    [[nodiscard]] bool OverWindow(int x, int y) const;
    template <typename Action>
    void Guarded(Action&& action);

    SdlDisplay& display_;
    IErrorSink& errors_;
    Gamepad* pads_;
    bool leftButtonDown_ = false;
};

} // namespace yr::sdl
