// The timer's schedule against a clock the test moves: when ticks run as a loop looks at the
// clock, on the rule both backends keep.
#include "platform/TickScheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace yr {
namespace {

// From At on, the game asks for Wanted.
struct TAsk {
    std::uint64_t At;
    TTickSchedule Wanted;
};

// Every count from `from` to `to`, both in, but those in [skipFrom, skipTo): a loop that looks
// at the clock all the time, stalled for a while.
std::vector<std::uint64_t> Looks(std::uint64_t from, std::uint64_t to, std::uint64_t skipFrom = 0, std::uint64_t skipTo = 0) {
    std::vector<std::uint64_t> looks;
    for (std::uint64_t t = from; t <= to; ++t) {
        if (t < skipFrom || t >= skipTo) looks.push_back(t);
    }
    return looks;
}

// A loop on a millisecond clock that starts the schedule at the first ask, then at each look
// follows what the game asks for and runs the tick that is due. When the ticks ran.
std::vector<std::uint64_t> TicksOf(const std::vector<TAsk>& asks, const std::vector<std::uint64_t>& looks) {
    TTickScheduler schedule;
    schedule.Start(asks.front().Wanted, asks.front().At);
    std::vector<std::uint64_t> ticks;
    for (const std::uint64_t now : looks) {
        TTickSchedule wanted = asks.front().Wanted;
        for (const TAsk& ask : asks) {
            if (ask.At <= now) wanted = ask.Wanted;
        }
        schedule.Follow(wanted, now);
        if (!schedule.Due(now)) continue;
        ticks.push_back(now);
        schedule.TickRan(now);
        EXPECT_FALSE(schedule.Due(now)) << "a second tick would run back to back at " << now;
    }
    return ticks;
}

constexpr TTickSchedule Every(std::uint32_t interval, std::uint64_t generation = 0, bool running = true) {
    return TTickSchedule{.Running = running, .Interval = interval, .Generation = generation};
}

TEST(TickScheduler, TicksRunWhenTheScheduleSays) {
    struct Case {
        std::string Name;
        std::vector<TAsk> Asks;
        std::vector<std::uint64_t> Looks;
        std::vector<std::uint64_t> Ticks;
    };
    const Case cases[] = {
        {"the first tick one interval after the start, then one every interval",
         {{0, Every(25)}}, Looks(0, 100), {25, 50, 75, 100}},
        {"a tick late within an interval keeps the phase",
         {{0, Every(25)}}, {0, 40, 60, 74, 75, 99, 100}, {40, 60, 75, 100}},
        {"a tick a whole interval late drops the one it missed",
         {{0, Every(25)}}, {0, 50, 74, 75}, {50, 75}},
        {"several intervals late: one tick, then a full interval from it",
         {{0, Every(25)}}, {0, 25, 137, 150, 161, 162, 187}, {25, 137, 162, 187}},
        {"no burst after a stall of eight intervals",
         {{0, Every(25)}}, Looks(0, 400, 31, 230), {25, 230, 255, 280, 305, 330, 355, 380}},
        {"a new generation starts the period from the moment the loop sees it",
         {{0, Every(25)}, {37, Every(25, 1)}}, Looks(0, 100), {25, 62, 87}},
        {"a new interval, as the game's first tick sets the frame clock going",
         {{0, Every(1)}, {2, Every(25, 1)}}, Looks(0, 60), {1, 27, 52}},
        {"a timer switched off runs nothing, and on again starts a fresh period",
         {{0, Every(25)}, {30, Every(25, 1, false)}, {100, Every(25, 2)}}, Looks(0, 160), {25, 125, 150}},
        {"a pause in the same period picks up at once with one tick",
         {{0, Every(25)}, {30, Every(25, 0, false)}, {100, Every(25)}}, Looks(0, 160), {25, 100, 125, 150}},
        {"an interval of 0 runs nothing until a real one comes",
         {{0, Every(0)}, {50, Every(25, 1)}}, Looks(0, 100), {75, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TicksOf(c.Asks, c.Looks), c.Ticks);
    }
}

TEST(TickScheduler, DeadlinesStayOnTheGridOfAnyClockAndNeverComeEarly) {
    // The loop wakes 0 to 3 ms after each deadline; after 10 000 ticks the schedule still sits
    // on start + n * interval, also on clocks where 25 ms is not a whole number of counts, and
    // no tick is due a count before its deadline.
    const std::uint64_t rates[] = {1000, 1'000'000'000, 1'000'000, 3'579'545, 14'318'181};
    for (const std::uint64_t rate : rates) {
        SCOPED_TRACE(rate);
        TTickScheduler s(rate);
        const std::uint64_t start = 5000 * rate / 1000 + 7;
        s.Start(Every(25), start);
        ASSERT_EQ(s.NextDeadline(), start + 25 * rate / 1000);
        std::uint64_t now = start;
        for (std::uint64_t n = 1; n <= 10000; ++n) {
            ASSERT_FALSE(s.Due(s.NextDeadline() - 1)) << n;
            now = std::max(now, s.NextDeadline()) + (n % 4) * rate / 1000;
            s.Follow(Every(25), now);
            ASSERT_TRUE(s.Due(now));
            s.TickRan(now);
            ASSERT_EQ(s.NextDeadline(), start + (n + 1) * 25 * rate / 1000) << n;
            ASSERT_FALSE(s.Due(now)) << "a second tick would run back to back at " << n;
        }
    }
}

} // namespace
} // namespace yr
