#pragma once
// What a message loop drives: between ticks it hands over the window's key presses and clicks,
// and on the schedule the game asks for it runs a tick. The game queues what it is handed for
// its next tick, so nothing the player does runs in the middle of a tick or between two.
#include <cstdint>

namespace yr {

struct TShiftState {
    bool Alt = false;
    bool Ctrl = false;
    bool Shift = false;
};

// The schedule the loop keeps: a tick every Interval milliseconds while Running. A new
// Generation starts the period again from the moment the loop sees it, as setting a window
// timer's handler, interval or enabled state does.
struct TTickSchedule {
    bool Running = true;
    std::uint32_t Interval = 1;
    std::uint64_t Generation = 0;
};

class ITickTarget {
public:
    virtual ~ITickTarget() = default;
    [[nodiscard]] virtual TTickSchedule Schedule() const = 0;
    // A key press (or a key repeat) while the window has the focus.
    virtual void KeyDown(std::uint16_t virtualKey, TShiftState shift) = 0;
    // A key held long enough to repeat. Most keys mean the same pressed again; a key that
    // switches something on and off once a press (pause) tells the two apart here.
    virtual void KeyRepeat(std::uint16_t virtualKey, TShiftState shift) { KeyDown(virtualKey, shift); }
    // A left-button press and release over the display.
    virtual void Click() = 0;
    // The tick that is due.
    virtual void Tick() = 0;
};

} // namespace yr
