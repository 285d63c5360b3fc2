#include "app/WindowSession.h"

namespace yr::app {

TWindowSession::TWindowSession(TForm1& form, TFedKeyboard& keyboard, TFedPointer& pointer,
                               const IKeyboard* liveKeyboard, const IPointer* livePointer, TReplayWriter* recorder,
                               const TReplay* replay)
    : form_(form), keyboard_(keyboard), pointer_(pointer), liveKeyboard_(liveKeyboard), livePointer_(livePointer),
      replay_(replay), applier_(form, keyboard, pointer, recorder) {
    keyboard_.Assigns = form_.DXInput1.Assigns;
    if (replay_ != nullptr) cursor_.emplace(replay_->Events);
    clock_.SetOnTimer([this] { Tick(); });
    clock_.SetInterval(form_.MainGameTimer.Interval());
    clock_.SetEnabled(true);
    formGeneration_ = form_.MainGameTimer.Generation();
}

TWindowSession TWindowSession::Recording(TForm1& form, TFedKeyboard& keyboard, TFedPointer& pointer,
                                         const IKeyboard& liveKeyboard, const IPointer& livePointer,
                                         TReplayWriter& recorder) {
    return TWindowSession(form, keyboard, pointer, &liveKeyboard, &livePointer, &recorder, nullptr);
}

TWindowSession TWindowSession::Replaying(TForm1& form, TFedKeyboard& keyboard, TFedPointer& pointer,
                                         const TReplay& replay) {
    return TWindowSession(form, keyboard, pointer, nullptr, nullptr, nullptr, &replay);
}

bool TWindowSession::GameStandsStill() {
    // Only a frame-clock tick of a running game tests the display; the first tick and the ticks
    // after a game over do the same whatever the window is doing.
    const TTimer& formTimer = form_.MainGameTimer;
    if (!formTimer.Enabled() || formTimer.Interval() != kTickMilliseconds) return false;
    return !form_.DXDraw1.CanDraw();
}

void TWindowSession::Tick() {
    if (replayOver_) return;
    if (GameStandsStill()) {
        // A minimised window pauses the game. Such a tick is not counted, so the inputs of the
        // ticks around it keep their numbers and a replay never plays a step the game did not
        // take; the form still gets the tick, to bring its display back.
        applier_.FireTimer();
        FollowFormTimer();
        return;
    }
    if (replay_ != nullptr) {
        if (replay_->EndTick && tick_ >= *replay_->EndTick) {
            // The recording stopped here; keep its last frame on screen.
            replayOver_ = true;
            clock_.SetEnabled(false);
            return;
        }
        ++tick_;
        while (const TInputEvent* event = cursor_->NextAt(tick_)) applier_.Apply(*event);
    } else {
        ++tick_;
        // What the devices hold now is what the game reads during this tick; the first tick
        // writes both down so a replay never depends on where the fed devices start.
        applier_.ApplyDevices(tick_, SnapshotDevices(*liveKeyboard_, *livePointer_, form_.DXInput1), tick_ == 1);
    }
    applier_.FireTimer();
    FollowFormTimer();
}

void TWindowSession::KeyDown(std::uint16_t virtualKey, TShiftState shift) {
    if (replay_ != nullptr) return;
    if (virtualKey == vk::Return && shift.Alt) {
        // It arrived between ticks, so the game met it before the next tick.
        applier_.Apply(TInputEvent{.Tick = tick_ + 1, .Kind = TEventKind::AltEnter});
    } else {
        form_.KeyDown(virtualKey, shift);
    }
    FollowFormTimer();
}

void TWindowSession::Click() {
    if (replay_ != nullptr) return;
    applier_.Apply(TInputEvent{.Tick = tick_ + 1, .Kind = TEventKind::Click});
    FollowFormTimer();
}

void TWindowSession::FollowFormTimer() {
    const TTimer& formTimer = form_.MainGameTimer;
    if (formTimer.Generation() == formGeneration_) return;
    formGeneration_ = formTimer.Generation();
    clock_.SetInterval(formTimer.Interval());
}

} // namespace yr::app
