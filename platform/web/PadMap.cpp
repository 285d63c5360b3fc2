#include "platform/web/PadMap.h"

#include "platform/Input.h"
#include "platform/Surface.h"

#include <algorithm>
#include <cmath>

namespace yr::web {
namespace {

// tan(22.5 degrees): where the slice around an axis meets the slice around a diagonal.
constexpr double kSliceEdge = 0.41421356237309503;
constexpr double kTriggerPull = 0.5;
constexpr double kTriggerLetGo = 0.25;
// A digital button reads 1 when pressed; an analog one counts from half way, as the trigger.
constexpr double kPressed = 0.5;

double Unit(double axis) { return std::isfinite(axis) ? std::clamp(axis, -1.0, 1.0) : 0.0; }

bool Pressed(const TPadSample& s, std::size_t button) { return s.Buttons[button] >= kPressed; }

} // namespace

TPadDirections StickDirections(double x, double y) {
    const double fx = Unit(x);
    const double fy = Unit(y);
    if (std::hypot(fx, fy) <= kStickDeadZone) return {};
    const bool horizontal = std::fabs(fx) > kSliceEdge * std::fabs(fy);
    const bool vertical = std::fabs(fy) > kSliceEdge * std::fabs(fx);
    return TPadDirections{.Up = vertical && fy < 0,
                          .Down = vertical && fy > 0,
                          .Left = horizontal && fx < 0,
                          .Right = horizontal && fx > 0};
}

TPointerMotion StickPointerMotion(double x, double y, double elapsedMs) {
    const double fx = Unit(x);
    const double fy = Unit(y);
    const double tilt = std::hypot(fx, fy);
    if (tilt <= kStickDeadZone || !(elapsedMs > 0)) return {};
    const double beyond = (std::min(tilt, 1.0) - kStickDeadZone) / (1.0 - kStickDeadZone);
    const double distance = beyond * beyond * kPointerFullSpeed * elapsedMs / 1000.0;
    return TPointerMotion{fx / tilt * distance, fy / tilt * distance};
}

bool TriggerHeld(double value, bool wasHeld) { return wasHeld ? value > kTriggerLetGo : value >= kTriggerPull; }

std::vector<TPadAction> TPadReader::Sample(std::span<const std::optional<TPadSample>> pads, double nowMs) {
    // The sticks stood where the last sample found them until now.
    Advance(nowMs);
    std::vector<TPadAction> actions;
    if (pads_.size() < pads.size()) pads_.resize(pads.size());
    touched_ = false;
    for (std::size_t i = 0; i < pads_.size(); ++i) {
        if (i >= pads.size() || !pads[i]) {
            pads_[i].reset();
            continue;
        }
        const TPadSample before = pads_[i] ? pads_[i]->Now : TPadSample{};
        Pad& pad = pads_[i] ? *pads_[i] : pads_[i].emplace();
        pad.Now = *pads[i];
        for (double& a : pad.Now.Axes) a = Unit(a);
        const auto pressedNow = [&](std::size_t b) { return Pressed(pad.Now, b) && !Pressed(before, b); };
        // A shot answers the press: a pad has no pointer to drag off the picture.
        if (pressedNow(pad::A)) actions.push_back(TPadAction::Click);
        const bool held = TriggerHeld(pad.Now.Buttons[pad::RightTrigger], pad.TriggerDown);
        if (held && !pad.TriggerDown) actions.push_back(TPadAction::Click);
        pad.TriggerDown = held;
        if (pressedNow(pad::Back)) actions.push_back(TPadAction::AltEnter);
        if (pressedNow(pad::Start)) actions.push_back(TPadAction::Pause);
        const bool anyButton = std::any_of(pad.Now.Buttons.begin(), pad.Now.Buttons.end(),
                                           [](double v) { return v >= kPressed; });
        const bool anyStick = std::hypot(pad.Now.Axes[0], pad.Now.Axes[1]) > kStickDeadZone ||
                              std::hypot(pad.Now.Axes[2], pad.Now.Axes[3]) > kStickDeadZone;
        touched_ = touched_ || anyButton || anyStick;
    }
    return actions;
}

TPadDirections TPadReader::Directions() const {
    TPadDirections all;
    for (const auto& pad : pads_) {
        if (!pad) continue;
        const TPadSample& s = pad->Now;
        const TPadDirections stick = StickDirections(s.Axes[0], s.Axes[1]);
        all.Up = all.Up || Pressed(s, pad::Up) || stick.Up;
        all.Down = all.Down || Pressed(s, pad::Down) || stick.Down;
        all.Left = all.Left || Pressed(s, pad::Left) || stick.Left;
        all.Right = all.Right || Pressed(s, pad::Right) || stick.Right;
    }
    return all;
}

bool TPadReader::HoldsKey(std::uint32_t virtualKey) const {
    switch (virtualKey) {
    case vk::Up: return Directions().Up;
    case vk::Down: return Directions().Down;
    case vk::Left: return Directions().Left;
    case vk::Right: return Directions().Right;
    default: return false;
    }
}

bool TPadReader::Any() const {
    return std::any_of(pads_.begin(), pads_.end(), [](const auto& p) { return p.has_value(); });
}

void TPadReader::Advance(double nowMs) {
    if (advancedAt_ && nowMs > *advancedAt_) {
        for (const auto& pad : pads_) {
            if (!pad) continue;
            const TPointerMotion m = StickPointerMotion(pad->Now.Axes[2], pad->Now.Axes[3], nowMs - *advancedAt_);
            unapplied_.X += m.X;
            unapplied_.Y += m.Y;
        }
    }
    if (!advancedAt_ || nowMs > *advancedAt_) advancedAt_ = nowMs;
}

TPoint TPadReader::Pointer(TPoint mouse, double nowMs) {
    Advance(nowMs);
    if (mouse != lastMouse_) {
        // The mouse moved: it leads again, and the next stick motion starts from it.
        lastMouse_ = mouse;
        padPointer_.reset();
    }
    if (unapplied_.X != 0 || unapplied_.Y != 0) {
        // From the middle of the mouse's pixel, so a small nudge either way moves the same.
        const Spot from = padPointer_.value_or(Spot{mouse.X + 0.5, mouse.Y + 0.5});
        const double lastX = std::nextafter(static_cast<double>(kScreenWidth), 0.0);
        const double lastY = std::nextafter(static_cast<double>(kScreenHeight), 0.0);
        padPointer_ = Spot{std::clamp(from.X + unapplied_.X, 0.0, lastX), std::clamp(from.Y + unapplied_.Y, 0.0, lastY)};
        unapplied_ = {};
    }
    if (!padPointer_) return mouse;
    return TPoint{static_cast<std::int32_t>(std::floor(padPointer_->X)),
                  static_cast<std::int32_t>(std::floor(padPointer_->Y))};
}

} // namespace yr::web
