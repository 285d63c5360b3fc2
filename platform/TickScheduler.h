#pragma once
// When the next timer tick is due, on the schedule the game asks for (TTickSchedule): a tick
// every Interval milliseconds while Running, the first one interval after the period starts, and
// a new Generation starts the period again from the moment the loop sees it. Pure bookkeeping
// over a clock the caller reads, so each backend's loop keeps time on its own clock (the desktop
// on SDL's performance counter, the page on its animation frames' clock) and a test drives it
// with a clock of its own.
//
// The clock counts at any rate (milliseconds by default; the desktop's performance counter and
// the page's clock both come as nanoseconds), while intervals are whole milliseconds as the timer
// gives them. A millisecond clock makes every wake-up up to a millisecond late before the sleep
// even starts, which is most of the jitter a frame shows; a finer clock removes it.
//
// Ticks keep a fixed phase: each deadline is the previous deadline plus the interval, so small
// wake-up delays never add up to drift. An interval that is not a whole number of counts carries
// its remainder from tick to tick, so the deadlines never drift from start + n * interval either.
// A tick that is late by a whole interval or more drops the ticks it missed and the schedule
// starts again from the moment it ran: the game slows down for that moment rather than running a
// burst of steps to catch up.
#include "platform/FormEvents.h"

#include <cstdint>

namespace yr {

class TTickScheduler {
public:
    // A schedule on a clock of `countsPerSecond` counts a second (at least 1000).
    explicit TTickScheduler(std::uint64_t countsPerSecond = 1000);

    // Takes up `wanted`, its first period starting at `now`.
    void Start(const TTickSchedule& wanted, std::uint64_t now);
    // Follows the schedule the game asks for as the loop finds it at `now`: a new generation
    // starts a new period there. The loop calls it every time it looks, so it stays this cheap.
    void Follow(const TTickSchedule& wanted, std::uint64_t now) {
        if (wanted.Generation != generation_) {
            Start(wanted, now);
            return;
        }
        running_ = Runs(wanted);
    }

    // Whether ticks run at all: a timer that is off, or has no interval, runs none.
    [[nodiscard]] bool Running() const { return running_; }
    [[nodiscard]] bool Due(std::uint64_t now) const { return running_ && now >= next_; }
    // Records that the due tick ran at `now` and schedules the next one.
    void TickRan(std::uint64_t now);
    [[nodiscard]] std::uint64_t NextDeadline() const { return next_; }

private:
    [[nodiscard]] static bool Runs(const TTickSchedule& wanted) { return wanted.Running && wanted.Interval != 0; }
    // Moves the deadline on by one interval, carrying the part of a count it does not fill.
    void Advance();

    std::uint64_t countsPerSecond_;
    std::uint64_t generation_ = 0;
    bool running_ = false;
    std::uint64_t next_ = 0;
    // One interval is whole_ counts and fraction_ thousandths of a count.
    std::uint64_t whole_ = 1;
    std::uint64_t fraction_ = 0;
    std::uint64_t carried_ = 0; // thousandths of a count owed to the deadline, below 1000
};

} // namespace yr
