/*
 * Sets the fed keyboard and pointer or calls the form's handlers, one event at a time; device
 * input is first turned into events, so it takes the same path and is recorded the same way.
 */
#include "app/InputApplier.h"

#include "platform/Errors.h"

namespace yr::app {

void TInputApplier::Apply(const TInputEvent& event) {
    // Written before the handler runs, so an event whose handler raises is still in the recording.
    if (recorder_ != nullptr) recorder_->Write(event);
    try {
        switch (event.Kind) {
        case TEventKind::Keys: keyboard_.Held = event.Keys; break;
        case TEventKind::Mouse: pointer_.Pos = event.Mouse; break;
        case TEventKind::Click: form_.Click(); break;
        case TEventKind::AltEnter: form_.KeyDown(vk::Return, TShiftState{.Alt = true}); break;
        }
    } catch (const EPlatformError& e) {
        form_.Errors().ShowError(e.what());
    }
}

void TInputApplier::ApplyDevices(std::int64_t tick, const TTickInput& input, bool always) {
    // Keys held unchanged for 50 ticks give one event, not 50, unless `always` is set.
    if (always || input.Keys != keyboard_.Held)
        Apply(TInputEvent{.Tick = tick, .Kind = TEventKind::Keys, .Keys = input.Keys});
    if (always || input.Mouse != pointer_.Pos)
        Apply(TInputEvent{.Tick = tick, .Kind = TEventKind::Mouse, .Mouse = input.Mouse});
}

void TInputApplier::FireTimer() {
    try {
        form_.MainGameTimer.Fire();
    } catch (const EPlatformError& e) {
        form_.Errors().ShowError(e.what());
    }
}

} // namespace yr::app
