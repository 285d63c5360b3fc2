#include "app/WindowSession.h"

#include "platform/Errors.h"

namespace yr::app {

TWindowSession::TWindowSession(TGame& game) : runner_(game.Runner()), devices_(game.Devices()) {
    if (devices_ == nullptr) throw EPlatformError("a game played in a window needs its keyboard and pointer");
}

TWindowSession::TWindowSession(TGame& game, const TReplay& replay) : runner_(game.Runner()) {
    // A replay cut short by a crash has no end line; it ends with its last event, the last tick
    // known to have been played, rather than running on with whatever was held then.
    std::optional<std::int64_t> end = replay.EndTick;
    if (!end) end = replay.Events.empty() ? 0 : replay.Events.back().Tick;
    replay_.emplace(replay.Events, end);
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
