#include "game/GameRunner.h"

#include <exception>

namespace yr {

namespace {

// Runs one handler or one tick of the form. An error it raises ends that handler or tick only:
// it is shown, and the game goes on with the next one, as a desktop application's event
// dispatch shows an error from an event handler in a message box and keeps running. Every
// error the game can raise derives from std::exception (the platform's EPlatformError, the
// level loader's, the library's own); anything else is a bug, and is left to end the program.
// The same boundary holds around the tick's source and sinks: a script, a replay, a recording or
// a trace that fails says so and leaves the game as it was. True when the action ran through.
template <typename Action> bool Guarded(IErrorSink& errors, Action&& action) {
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        errors.ShowError(e.what());
        return false;
    }
}

} // namespace

void ITickSink::TickStarting(std::int64_t, const TTickInput&) {}
void ITickSink::TickDone(std::int64_t, const TForm1&) {}

void TGameRunner::ReadDisplay() {
    TDXDraw& display = form_.DXDraw1;
    TDisplayState state;
    // A screen that fails to come back counts as one that cannot be drawn to this beat.
    if (!Guarded(form_.Errors(), [&] { state = display.Backend().Poll(); })) state = TDisplayState{};
    display.Feed(state);
}

bool TGameRunner::StandsStill() const {
    // Only a frame-clock tick of a running game minds the display; the first tick and the ticks
    // after a game over do the same whatever the window is doing.
    const TTimer& timer = form_.MainGameTimer;
    if (!timer.Enabled() || timer.Interval() != kTickMilliseconds) return false;
    return !form_.DXDraw1.CanDraw();
}

TTickOutcome TGameRunner::Tick(ITickSource& source) {
    // The screen is read once, before anything of the beat runs, and the form only reads back
    // what was read here, so the beat sees one screen from start to end.
    ReadDisplay();
    if (StandsStill()) {
        // A minimised window pauses the game. The form still gets the tick, to bring its
        // display back once the window has the focus again, but the tick is not counted and no
        // input is taken: the inputs keep the numbers of the ticks that use them, so a replay
        // never plays a step the game did not take, and what the player did meanwhile waits
        // for the next tick that runs.
        FireTimer();
        return TTickOutcome::StoodStill;
    }
    input_.Directions = 0;
    input_.Pointer = TPoint{};
    input_.Actions.clear();
    bool more = false;
    // A source that cannot go on is over: its error is shown once, not at every beat after.
    if (!Guarded(form_.Errors(), [&] { more = source.InputFor(ticks_ + 1, input_); }) || !more)
        return TTickOutcome::SourceDone;
    ++ticks_;
    for (ITickSink* sink : sinks_) Guarded(form_.Errors(), [&] { sink->TickStarting(ticks_, input_); });
    // What the player did since the last tick reaches the handlers first. They only change
    // state that the tick then reads, so the game is the one it would be had each handler run
    // the moment its event came.
    for (const TTickAction action : input_.Actions) Apply(action);
    form_.DXInput1.Feed(StatesOf(input_.Directions));
    form_.Mouse.Feed(input_.Pointer);
    FireTimer();
    for (ITickSink* sink : sinks_) Guarded(form_.Errors(), [&] { sink->TickDone(ticks_, form_); });
    return TTickOutcome::Ran;
}

void TGameRunner::Apply(TTickAction action) {
    Guarded(form_.Errors(), [this, action] {
        switch (action) {
        case TTickAction::Click: form_.DXDraw1Click(); break;
        case TTickAction::AltEnter: form_.DXDraw1KeyUp(vk::Return, TShiftState{.Alt = true}); break;
        }
    });
}

void TGameRunner::FireTimer() {
    Guarded(form_.Errors(), [this] { form_.MainGameTimer.Fire(); });
}

} // namespace yr
