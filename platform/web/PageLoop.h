#pragma once
// The browser's message loop. The page calls Frame on every animation frame and hands key
// presses and clicks over as they come; ticks follow the schedule the target asks for on the rule
// the desktop keeps (TickScheduler.h). A frame runs at most one tick, so a page that was hidden
// does not race to catch up. On a 60 Hz display the 25 ms timer still runs 40 ticks a second,
// two frames in three with a tick.
#include "platform/FormEvents.h"
#include "platform/TickScheduler.h"

#include <cstdint>

namespace yr::web {

class TPageLoop {
public:
    TPageLoop();

    // From now on events and ticks go to `target` (to nothing while it is null); the schedule
    // it asks for starts at `now`, in milliseconds on the page's clock (performance.now()).
    void SetTarget(ITickTarget* target, double now);
    [[nodiscard]] ITickTarget* Target() const { return target_; }

    // One animation frame at `now`; true when it ran a tick.
    bool Frame(double now);
    // When the next tick is due, in milliseconds on the page's clock.
    [[nodiscard]] double NextDeadline() const;
    // A key press (or repeat) while the game has the focus, and a left click on the picture.
    void KeyDown(std::uint16_t virtualKey, TShiftState shift);
    void Click();
    // A tap: the pointer has moved to the finger, and the next tick must read it there before
    // the click comes, so the click is handed on once that tick has run and reaches the one
    // after it, aimed where the finger is (a mouse's pointer is there long before its click).
    void ClickAfterNextTick();

private:
    ITickTarget* target_ = nullptr;
    int deferredClicks_ = 0;
    TTickScheduler schedule_;
};

} // namespace yr::web
