#pragma once
// When the next timer tick is due. Pure bookkeeping over a millisecond clock the caller reads,
// so the message loop sleeps on it and a test drives it with a clock of its own.
//
// Ticks keep a fixed phase: each deadline is the previous deadline plus the interval, so small
// wake-up delays never add up to drift. A tick that is late by a whole interval or more drops
// the ticks it missed and the schedule starts again from the moment it ran: the game slows down
// for that moment rather than running a burst of steps to catch up.
#include <cstdint>

namespace yr::sdl {

class TickScheduler {
public:
    // Starts a new period at `now`: the first tick is due one interval later.
    void Restart(std::uint64_t now, std::uint32_t interval);
    [[nodiscard]] bool Due(std::uint64_t now) const { return now >= next_; }
    // Milliseconds to sleep before the next tick, 0 when it is due.
    [[nodiscard]] std::uint64_t MsUntilDue(std::uint64_t now) const { return Due(now) ? 0 : next_ - now; }
    // Records that the due tick ran at `now` and schedules the next one.
    void TickRan(std::uint64_t now);
    [[nodiscard]] std::uint64_t NextDeadline() const { return next_; }

private:
    std::uint64_t next_ = 0;
    std::uint32_t interval_ = 1;
};

} // namespace yr::sdl
