#pragma once
// The mouse pointer: the device, and the form's view of it during a tick. Positions are in the
// 640 x 480 client coordinates of the picture; outside the window they come out below 0 or
// beyond 640 x 480, as they are.
#include "platform/Rect.h"

namespace yr {

// Where the pointer is right now. The real one asks SDL; tests set it.
class IPointer {
public:
    virtual ~IPointer() = default;
    [[nodiscard]] virtual TPoint ClientPos() const = 0;
};

// The pointer as the form samples it during a tick: the position the tick's input brought,
// handed over before the tick by whoever runs it, so a tick never reads the device itself.
class TMouse {
public:
    void Feed(TPoint tickPos) { cursorPos_ = tickPos; }
    [[nodiscard]] TPoint CursorPos() const { return cursorPos_; }

private:
    TPoint cursorPos_{};
};

} // namespace yr
