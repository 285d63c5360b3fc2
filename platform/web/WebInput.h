#pragma once
// The keyboard and the pointer as the game reads them in the browser: the keys held down, from
// the canvas's key events, and the pointer's last position on the page, mapped through the
// canvas's place on the page when the game asks.
#include "platform/Input.h"
#include "platform/Pointer.h"
#include "platform/web/KeyState.h"
#include "platform/web/WebDisplay.h"

namespace yr::web {

class WebKeyboard final : public IKeyboard {
public:
    explicit WebKeyboard(const WebDisplay& display) : display_(display) {}
    [[nodiscard]] bool IsKeyDown(std::uint32_t virtualKey) const override { return keys_.IsDown(virtualKey); }
    [[nodiscard]] bool IsActive() const override { return display_.HasFocus(); }
    [[nodiscard]] TKeyState& Keys() { return keys_; }

private:
    const WebDisplay& display_;
    TKeyState keys_;
};

class WebPointer final : public IPointer {
public:
    [[nodiscard]] TPoint ClientPos() const override;
    // The pointer moved to (x, y) in the page's client coordinates.
    void MovedTo(double x, double y) {
        x_ = x;
        y_ = y;
    }
    // True when the page position (x, y) lies on the stage: the canvas in the page, or the whole
    // screen, bars included, in full screen (as a click anywhere in the desktop's window counts).
    [[nodiscard]] static bool OverStage(double x, double y);

private:
    double x_ = 0;
    double y_ = 0;
};

} // namespace yr::web
