#pragma once
// What the message loop delivers to the form, one at a time: timer ticks, keys and clicks.
#include "platform/Timer.h"

#include <cstdint>

namespace yr {

struct TShiftState {
    bool Alt = false;
    bool Ctrl = false;
    bool Shift = false;
};

class IFormEvents {
public:
    virtual ~IFormEvents() = default;
    [[nodiscard]] virtual TTimer& Timer() = 0;
    // A key press (or a key repeat) while the window has the focus.
    virtual void KeyDown(std::uint16_t virtualKey, TShiftState shift) = 0;
    // A left-button press and release over the display.
    virtual void Click() = 0;
};

} // namespace yr
