/*
 * Turns successive snapshots of the pads into click, Alt+Enter and pause actions, and reads held
 * directions from the latest one. Sample compares each slot with the state kept there and then
 * replaces it; Directions and HoldsKey see only that stored state. Pointer motion runs on its own
 * clock: both Sample and Pointer carry it up to the time given, using the axes stored so far.
 */
#include "platform/web/PadMap.h"

#include "platform/Input.h"

#include <algorithm>
#include <cmath>

namespace yr::web {
namespace {

constexpr double kTriggerPull = 0.5;
constexpr double kTriggerLetGo = 0.25;
// A digital button reads 1 when pressed; an analog one counts from half way, as the trigger.
constexpr double kPressed = 0.5;

// A NaN or infinite axis counts as centred; std::clamp alone would let NaN through into the
// pointer's position.
double Unit(double axis) { return std::isfinite(axis) ? std::clamp(axis, -1.0, 1.0) : 0.0; }

bool Pressed(const TPadSample& s, std::size_t button) { return s.Buttons[button] >= kPressed; }

} // namespace

// Between the two thresholds the earlier state decides: a pull to 0.5 holds, easing to 0.3 still
// holds, 0.25 lets go, and climbing back to 0.4 does not pull again.
bool TriggerHeld(double value, bool wasHeld) { return wasHeld ? value > kTriggerLetGo : value >= kTriggerPull; }

std::vector<TPadAction> TPadReader::Sample(std::span<const std::optional<TPadSample>> pads, double nowMs) {
    // The sticks stood where the last sample found them until now.
    Advance(nowMs);
    std::vector<TPadAction> actions;
    if (pads_.size() < pads.size()) pads_.resize(pads.size());
    touched_ = false;
    // Runs over the stored slots, which never shrink, so a pad missing from a shorter list is
    // dropped too.
    for (std::size_t i = 0; i < pads_.size(); ++i) {
        if (i >= pads.size() || !pads[i]) {
            pads_[i].reset();
            continue;
        }
        // Must be a copy: pad.Now is overwritten below, while pressedNow still needs the old
        // buttons.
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
        const TPadDirections dpad{.Up = Pressed(s, pad::Up),
                                  .Down = Pressed(s, pad::Down),
                                  .Left = Pressed(s, pad::Left),
                                  .Right = Pressed(s, pad::Right)};
        // Directions from several pads, or from one pad's d-pad and stick, are merged rather than
        // ranked.
        all = Either(all, Either(dpad, StickDirections(s.Axes[0], s.Axes[1])));
    }
    return all;
}

bool TPadReader::HoldsKey(std::uint32_t virtualKey) const { return HoldsArrow(Directions(), virtualKey); }

bool TPadReader::Any() const {
    return std::any_of(pads_.begin(), pads_.end(), [](const auto& p) { return p.has_value(); });
}

void TPadReader::Advance(double nowMs) {
    if (const std::optional<double> elapsed = pointer_.Advance(nowMs))
        for (const auto& pad : pads_)
            if (pad) pointer_.Add(StickPointerMotion(pad->Now.Axes[2], pad->Now.Axes[3], *elapsed));
}

TPoint TPadReader::Pointer(TPoint mouse, double nowMs) {
    Advance(nowMs);
    return pointer_.Lead(mouse);
}

} // namespace yr::web
