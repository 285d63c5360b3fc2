#include "app/WindowSession.h"

namespace yr::app {

TWindowSession::TWindowSession(TGameRunner& runner, const IKeyboard& keyboard, const IPointer& pointer)
    : runner_(runner) {
    devices_.emplace(keyboard, pointer, runner.Form().DXInput1);
}

TWindowSession::TWindowSession(TGameRunner& runner, const TReplay& replay) : runner_(runner) {
    replay_.emplace(replay.Events, replay.EndTick);
}

TTickSchedule TWindowSession::Schedule() const {
    return TTickSchedule{.Running = !replayOver_, .Interval = runner_.Interval(), .Generation = runner_.Generation()};
}

void TWindowSession::KeyDown(std::uint16_t virtualKey, TShiftState shift) {
    if (devices_ && IsAltEnter(virtualKey, shift)) devices_->Queue(TTickAction::AltEnter);
}

void TWindowSession::Click() {
    if (devices_) devices_->Queue(TTickAction::Click);
}

void TWindowSession::Tick() {
    if (replayOver_) return;
    if (devices_) {
        (void)runner_.Tick(*devices_);
    } else if (runner_.Tick(*replay_) == TTickOutcome::SourceDone) {
        // The recording stopped here; its last frame stays on screen.
        replayOver_ = true;
    }
}

std::span<const TTickAction> TWindowSession::Unapplied() const {
    if (!devices_) return {};
    return devices_->Queued();
}

} // namespace yr::app
