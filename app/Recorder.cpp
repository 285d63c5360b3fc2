/*
 * Turns each tick's input into replay events, keeping the last directions and pointer to leave out
 * repeats.
 */
#include "app/Recorder.h"

namespace yr::app {

namespace {

TInputEvent ActionEvent(std::int64_t tick, TTickAction action) {
    return TInputEvent{.Tick = tick, .Kind = action == TTickAction::Click ? TEventKind::Click : TEventKind::AltEnter};
}

} // namespace

void TReplayRecorder::TickStarting(std::int64_t tick, const TTickInput& input) {
    for (const TTickAction action : input.Actions) writer_.Write(ActionEvent(tick, action));
    // Without started_, a first tick with no directions held would equal the initial 0 and go
    // unwritten.
    if (!started_ || input.Directions != directions_)
        writer_.Write(TInputEvent{.Tick = tick, .Kind = TEventKind::Keys, .Keys = input.Directions});
    if (!started_ || input.Pointer != pointer_)
        writer_.Write(TInputEvent{.Tick = tick, .Kind = TEventKind::Mouse, .Mouse = input.Pointer});
    started_ = true;
    directions_ = input.Directions;
    pointer_ = input.Pointer;
}

// With lastTick 57, leftovers are written for tick 58, the furthest ParseReplay accepts before
// "end 57". They must precede writer_.Finish, after which Write drops events.
void TReplayRecorder::Finish(std::int64_t lastTick, std::span<const TTickAction> unapplied) {
    if (writer_.Finished()) return;
    for (const TTickAction action : unapplied) writer_.Write(ActionEvent(lastTick + 1, action));
    writer_.Finish(lastTick);
}

} // namespace yr::app
