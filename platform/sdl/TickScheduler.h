#pragma once
// When the next timer tick is due. Pure bookkeeping over a clock the caller reads, so the message
// loop sleeps on it and a test drives it with a clock of its own.
//
// The clock counts at any rate (milliseconds by default; the loop uses SDL's performance counter,
// nanoseconds on Linux), while intervals are whole milliseconds as the timer gives them. A
// millisecond clock makes every wake-up up to a millisecond late before the sleep even starts,
// which is most of the jitter a frame shows; a finer clock removes it.
//
// Ticks keep a fixed phase: each deadline is the previous deadline plus the interval, so small
// wake-up delays never add up to drift. An interval that is not a whole number of counts carries
// its remainder from tick to tick, so the deadlines never drift from start + n * interval either.
// A tick that is late by a whole interval or more drops the ticks it missed and the schedule
// starts again from the moment it ran: the game slows down for that moment rather than running a
// burst of steps to catch up.
#include <cstdint>

namespace yr::sdl {

class TickScheduler {
public:
    // A schedule on a clock of `countsPerSecond` counts a second (at least 1000).
    explicit TickScheduler(std::uint64_t countsPerSecond = 1000);

    // Starts a new period at `now`: the first tick is due one interval of `intervalMs` later.
    void Restart(std::uint64_t now, std::uint32_t intervalMs);
    [[nodiscard]] bool Due(std::uint64_t now) const { return now >= next_; }
    // Counts to wait before the next tick, 0 when it is due.
    [[nodiscard]] std::uint64_t UntilDue(std::uint64_t now) const { return Due(now) ? 0 : next_ - now; }
    // Records that the due tick ran at `now` and schedules the next one.
    void TickRan(std::uint64_t now);
    [[nodiscard]] std::uint64_t NextDeadline() const { return next_; }
    [[nodiscard]] std::uint64_t CountsPerSecond() const { return countsPerSecond_; }

private:
    // Moves the deadline on by one interval, carrying the part of a count it does not fill.
    void Advance();

    std::uint64_t countsPerSecond_;
    std::uint64_t next_ = 0;
    // One interval is whole_ counts and fraction_ thousandths of a count.
    std::uint64_t whole_ = 1;
    std::uint64_t fraction_ = 0;
    std::uint64_t carried_ = 0; // thousandths of a count owed to the deadline, below 1000
};

} // namespace yr::sdl
