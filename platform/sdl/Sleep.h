#pragma once
// Waiting for the next tick without waking late.
//
// SDL waits for events in whole milliseconds, timed on its own millisecond clock, so a wait for
// the time left before a deadline ends anywhere up to about two milliseconds after it. Here the
// wait comes in two steps: events are waited for in SDL until shortly before the deadline, and
// the last stretch is slept on the system's monotonic clock to the deadline itself. Nothing
// spins, so a game that only waits costs what it did.
#include <SDL.h>

#include <cstdint>

namespace yr::sdl {

// The clock the message loop keeps its schedule on: SDL's performance counter.
[[nodiscard]] std::uint64_t ScheduleNow();
[[nodiscard]] std::uint64_t ScheduleCountsPerSecond();

// The next step of a wait with `left` counts of a `countsPerSecond` clock to go.
struct TWaitStep {
    enum class TKind { Due, Events, Sleep };
    TKind Kind = TKind::Due;
    int EventMs = 0;           // Events: SDL's timeout, short enough to wake before the deadline
    std::uint64_t SleepNs = 0; // Sleep: the rest of the way, with no events
    friend bool operator==(const TWaitStep&, const TWaitStep&) = default;
};
[[nodiscard]] TWaitStep PlanWait(std::uint64_t left, std::uint64_t countsPerSecond);

// Waits until `deadline` on the schedule's clock or until an event comes, whichever is first.
// True with `event` filled when an event came first; false once the deadline has come (an event
// that arrives in the last moment stays queued for after the tick).
[[nodiscard]] bool WaitEventUntil(SDL_Event& event, std::uint64_t deadline);

// Asks the kernel to end this thread's sleeps as close to their time as it can. By default Linux
// may let a sleep run up to 50 us over to batch wake-ups, which here is all lateness.
void WakeOnTime();

// Sleeps until `deadline` on the schedule's clock, events or not: for the short last stretch
// before a prepared frame goes on screen.
void SleepUntil(std::uint64_t deadline);

} // namespace yr::sdl
