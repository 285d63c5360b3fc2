#pragma once
// The message loop: ticks on the steady schedule the game asks for, and between them the
// window's events one at a time. It sleeps until the next tick is due or an event arrives
// (Sleep.h), so a game that only waits costs next to nothing. Each tick runs a moment before its
// deadline and its frame is put on screen at the deadline itself, so frames appear on a steady
// beat however long the ticks take. The game's keys and clicks are
// handed over as they come; the game applies them at its next tick. What belongs to the window
// (closing it, a lost render device, the focus going elsewhere) is handled here.
#include "platform/FormEvents.h"
#include "platform/sdl/Gamepad.h"
#include "platform/sdl/SdlDisplay.h"

#include <SDL.h>

#include <cstdint>

namespace yr::sdl {

// How long before its deadline a tick runs, in milliseconds.
inline constexpr std::uint64_t kPrepareAheadMs = 2;

class MessageLoop {
public:
    // With `pads`, their clicks and Alt+Enter reach the game like the mouse's and the keyboard's.
    explicit MessageLoop(SdlDisplay& display, Gamepad* pads = nullptr) : display_(display), pads_(pads) {}

    // Runs until the window is closed or the application is asked to quit; returns 0.
    int Run(ITickTarget& game);

private:
    // Hands one event over; true when it ends the loop.
    [[nodiscard]] bool Dispatch(const SDL_Event& event, ITickTarget& game);
    // Runs a tick with its frame held back, then shows the frame at `deadline`.
    void RunTickShownAt(ITickTarget& game, std::uint64_t deadline);
    // Every event that arrived while the tick ran, before the next tick may run.
    [[nodiscard]] bool DispatchPending(ITickTarget& game);
    [[nodiscard]] bool OverWindow(int x, int y) const;

    SdlDisplay& display_;
    Gamepad* pads_;
    bool leftButtonDown_ = false;
};

} // namespace yr::sdl
