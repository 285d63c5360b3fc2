#pragma once
// The one place the game's clock ticks. Every way of running the game (the window, a headless
// run, a replay, a test, the benchmarks, the soak) asks the runner for each tick; the runner
// takes that tick's input from a source, hands the input's clicks and Alt+Enter to the form's
// handlers in order, feeds its direction states and pointer to the form, fires the form's
// timer, and shows whatever error any of that raised.
#include "game/TickInput.h"
#include "game/Unit1.h"

#include <cstdint>
#include <vector>

namespace yr {

// Where the input of each tick comes from: the window's devices, an input script, a replay, a
// test. Asked once per counted tick, just before the tick runs. An error it raises is shown and
// ends it, as if it had come to its end.
class ITickSource {
public:
    virtual ~ITickSource() = default;
    // Fills `input`, which comes empty, for tick `tick` (counted from 1). False when the source
    // has come to its end: the tick does not run.
    [[nodiscard]] virtual bool InputFor(std::int64_t tick, TTickInput& input) = 0;
};

// What follows the ticks: a recording writes each tick's input, a trace the state after it. An
// error a sink raises is shown; the tick and the other sinks go on.
class ITickSink {
public:
    virtual ~ITickSink() = default;
    // Tick `tick` is about to run with `input`.
    virtual void TickStarting(std::int64_t tick, const TTickInput& input);
    // Tick `tick` has run.
    virtual void TickDone(std::int64_t tick, const TForm1& form);
};

enum class TTickOutcome {
    Ran,        // a counted tick: its input applied and the form's timer fired
    StoodStill, // the display could not draw: the form had its tick, nothing was counted
    SourceDone, // the source had no more input, or failed; nothing ran
};

class TGameRunner {
public:
    explicit TGameRunner(TForm1& form) : form_(form) {}
    TGameRunner(const TGameRunner&) = delete;
    TGameRunner& operator=(const TGameRunner&) = delete;

    // Sinks see every counted tick from now on, in the order they were added.
    void AddSink(ITickSink& sink) { sinks_.push_back(&sink); }

    // One beat of the clock, with the next tick's input from `source`.
    TTickOutcome Tick(ITickSource& source);

    // The ticks counted so far. A tick counts whether or not the form's timer is on, so after
    // a game over the count goes on as the clock does, in the window as in a headless run.
    [[nodiscard]] std::int64_t Ticks() const { return ticks_; }
    // The form timer's period: 1 ms until the first tick, then the 25 ms frame clock. A new
    // generation (a handler or interval set, the timer turned off by a game over or on by a
    // display toggle) restarts the period.
    [[nodiscard]] std::uint32_t Interval() const { return form_.MainGameTimer.Interval(); }
    [[nodiscard]] std::uint64_t Generation() const { return form_.MainGameTimer.Generation(); }
    [[nodiscard]] TForm1& Form() { return form_; }
    [[nodiscard]] const TForm1& Form() const { return form_; }

private:
    // Reads the screen's state for this beat and hands it to the form.
    void ReadDisplay();
    // True when the form's next tick finds the display unable to draw (a minimised window), so
    // the game takes no step.
    [[nodiscard]] bool StandsStill() const;
    void Apply(TTickAction action);
    void FireTimer();

    TForm1& form_;
    std::vector<ITickSink*> sinks_;
    TTickInput input_;
    std::int64_t ticks_ = 0;
};

} // namespace yr
