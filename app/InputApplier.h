#pragma once
// Where input events reach the game, whether they come from a script, a replay or the devices
// of a recorded game: held keys and the pointer set what the game reads from then on; a click
// and Alt+Enter call the form's handlers, as the window's events would. Every event applied is
// also written to the replay being recorded, if there is one, so a recording holds exactly
// what the game was given.
#include "game/Unit1.h"
#include "app/FedInput.h"
#include "app/InputEvents.h"
#include "app/Replay.h"

namespace yr::app {

class TInputApplier {
public:
    TInputApplier(TForm1& form, TFedKeyboard& keyboard, TFedPointer& pointer, TReplayWriter* recorder)
        : form_(form), keyboard_(keyboard), pointer_(pointer), recorder_(recorder) {}

    // An error a handler raises is shown through the form's error sink, as the message loop
    // would show it; the game goes on.
    void Apply(const TInputEvent& event);
    // Applies the held keys and the pointer of `input` for `tick`, as events, where they differ
    // from what the game reads now (or always, when `always` is set).
    void ApplyDevices(std::int64_t tick, const TTickInput& input, bool always);
    // Runs one timer tick of the form (nothing while its timer is off), showing its errors.
    void FireTimer();

private:
    TForm1& form_;
    TFedKeyboard& keyboard_;
    TFedPointer& pointer_;
    TReplayWriter* recorder_;
};

} // namespace yr::app
