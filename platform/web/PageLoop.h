#pragma once
// The browser's message loop. The page calls Frame on every animation frame and hands key
// presses and clicks over as they come; ticks follow the target's timer on the schedule the
// desktop keeps (TickScheduler): the first one interval after the timer was set, then one every
// interval in a fixed phase. A frame runs at most one tick, and a frame late by a whole interval
// or more drops the ticks it missed, so a page that was hidden does not race to catch up. On a
// 60 Hz display the 25 ms timer still runs 40 ticks a second, two frames in three with a tick.
#include "platform/ErrorSink.h"
#include "platform/FormEvents.h"
#include "platform/sdl/TickScheduler.h"

#include <cstdint>

namespace yr::web {

class TPageLoop {
public:
    explicit TPageLoop(IErrorSink& errors) : errors_(errors) {}

    // From now on events and ticks go to `target` (to nothing while it is null); the schedule of
    // its timer starts at `now`, in milliseconds.
    void SetTarget(IFormEvents* target, std::uint64_t now);
    [[nodiscard]] IFormEvents* Target() const { return target_; }

    // One animation frame at `now`; true when it ran a tick.
    bool Frame(std::uint64_t now);
    // A key press (or repeat) while the game has the focus, and a left click on the picture.
    void KeyDown(std::uint16_t virtualKey, TShiftState shift);
    void Click();

private:
    // A failing tick or handler is shown and the game goes on, as on the desktop.
    template <typename Action>
    void Guarded(Action&& action);
    void FollowTimer(std::uint64_t now);

    IErrorSink& errors_;
    IFormEvents* target_ = nullptr;
    sdl::TickScheduler schedule_;
    std::uint64_t generation_ = 0;
};

} // namespace yr::web
