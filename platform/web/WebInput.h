#pragma once
// The keyboard and the pointer as the game reads them in the browser: the keys held down, from
// the canvas's key events, and the pointer's last position on the page, mapped through the
// canvas's place on the page when the game asks. Game pads join in as on the desktop (a pad's
// direction holds an arrow key, its right stick moves the pointer), and a finger on the picture
// puts the pointer where it touched.
#include "platform/Input.h"
#include "platform/Pointer.h"
#include "platform/web/KeyState.h"
#include "platform/web/PadMap.h"
#include "platform/web/WebDisplay.h"

#include <optional>

namespace yr::web {

class WebKeyboard final : public IKeyboard {
public:
    WebKeyboard(const WebDisplay& display, const TPadReader& pads) : display_(display), pads_(pads) {}
    [[nodiscard]] bool IsKeyDown(std::uint32_t virtualKey) const override {
        return keys_.IsDown(virtualKey) || pads_.HoldsKey(virtualKey);
    }
    // The keys count while the picture has the focus; a pad has no focus to take, so while one
    // is there the page having it is enough, as the desktop's window is for its pads.
    [[nodiscard]] bool IsActive() const override {
        return display_.HasFocus() || (pads_.Any() && display_.PageHasFocus());
    }
    [[nodiscard]] TKeyState& Keys() { return keys_; }

private:
    const WebDisplay& display_;
    const TPadReader& pads_;
    TKeyState keys_;
};

class WebPointer final : public IPointer {
public:
    explicit WebPointer(TPadReader& pads) : pads_(pads) {}
    [[nodiscard]] TPoint ClientPos() const override;
    // The pointer moved to (x, y) in the page's client coordinates.
    void MovedTo(double x, double y) {
        x_ = x;
        y_ = y;
        touched_.reset();
    }
    // A finger touched the page at (x, y): the pointer stays on the picture pixel under it
    // until it moves, even when the picture moves (as it does going full screen on a first tap).
    void TouchedAt(double x, double y);
    // True when the page position (x, y) lies on the stage: the canvas in the page, or the whole
    // screen, bars included, in full screen (as a click anywhere in the desktop's window counts).
    [[nodiscard]] static bool OverStage(double x, double y);

private:
    TPadReader& pads_;
    double x_ = 0;
    double y_ = 0;
    std::optional<TPoint> touched_;
};

} // namespace yr::web
