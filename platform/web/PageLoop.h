#pragma once
// The browser's message loop. The page calls Frame on every animation frame and hands key
// presses and clicks over as they come; ticks follow the schedule the target asks for on the rule the
// desktop keeps: the first one interval after the timer was set, then one every interval in a fixed
// phase (each deadline the last plus the interval, so late frames never add up to drift). A
// frame runs at most one tick, and a tick late by a whole interval or more drops the ones it
// missed, so a page that was hidden does not race to catch up. On a 60 Hz display the 25 ms timer
// still runs 40 ticks a second, two frames in three with a tick.
#include "platform/FormEvents.h"

#include <cstdint>

namespace yr::web {

class TPageLoop {
public:
    TPageLoop() = default;

    // From now on events and ticks go to `target` (to nothing while it is null); the schedule of
    // it asks for starts at `now`, in milliseconds on the page's clock (performance.now()).
    void SetTarget(ITickTarget* target, double now);
    [[nodiscard]] ITickTarget* Target() const { return target_; }

    // One animation frame at `now`; true when it ran a tick.
    bool Frame(double now);
    // When the next tick is due.
    [[nodiscard]] double NextDeadline() const { return next_; }
    // A key press (or repeat) while the game has the focus, and a left click on the picture.
    void KeyDown(std::uint16_t virtualKey, TShiftState shift);
    void Click();

private:
    // A new period of the timer's interval starts at `now`.
    void Restart(double now);
    void FollowSchedule(double now);

    ITickTarget* target_ = nullptr;
    std::uint64_t generation_ = 0;
    double interval_ = 1;
    double next_ = 0;
};

} // namespace yr::web
