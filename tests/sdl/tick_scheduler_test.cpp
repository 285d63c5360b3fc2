// The timer's schedule against a clock the test moves.
#include "platform/sdl/TickScheduler.h"

#include <gtest/gtest.h>

#include <vector>

namespace yr::sdl {
namespace {

TEST(TickScheduler, FirstTickComesOneIntervalAfterTheStart) {
    TickScheduler s;
    s.Restart(1000, 25);
    EXPECT_FALSE(s.Due(1000));
    EXPECT_FALSE(s.Due(1024));
    EXPECT_TRUE(s.Due(1025));
    EXPECT_EQ(s.UntilDue(1000), 25u);
    EXPECT_EQ(s.UntilDue(1020), 5u);
    EXPECT_EQ(s.UntilDue(1030), 0u);
}

TEST(TickScheduler, WakeUpDelaysDoNotAddUpOnAnyClock) {
    // The loop wakes 0 to 3 ms after each deadline; after 10 000 ticks the schedule still sits
    // on start + n * interval, also on clocks where 25 ms is not a whole number of counts.
    const std::uint64_t rates[] = {1000, 1'000'000'000, 1'000'000, 3'579'545, 14'318'181};
    for (const std::uint64_t rate : rates) {
        SCOPED_TRACE(rate);
        TickScheduler s(rate);
        const std::uint64_t start = 5000 * rate / 1000 + 7;
        s.Restart(start, 25);
        std::uint64_t now = start;
        for (std::uint64_t n = 1; n <= 10000; ++n) {
            now += s.UntilDue(now) + (n % 4) * rate / 1000;
            ASSERT_TRUE(s.Due(now));
            s.TickRan(now);
            ASSERT_EQ(s.NextDeadline(), start + (n + 1) * 25 * rate / 1000) << n;
            ASSERT_FALSE(s.Due(now)) << "a second tick would run back to back at " << n;
        }
    }
}

TEST(TickScheduler, ANanosecondClockSchedulesInWholeMilliseconds) {
    TickScheduler s(1'000'000'000);
    s.Restart(123, 25);
    EXPECT_EQ(s.NextDeadline(), 123u + 25'000'000u);
    EXPECT_EQ(s.UntilDue(123), 25'000'000u);
    EXPECT_FALSE(s.Due(123u + 24'999'999u)) << "a tick must never come early";
    EXPECT_TRUE(s.Due(123u + 25'000'000u));
    s.TickRan(123u + 25'000'100u);
    EXPECT_EQ(s.NextDeadline(), 123u + 50'000'000u);
    s.TickRan(123u + 75'000'000u); // a whole interval late: the next one a full interval on
    EXPECT_EQ(s.NextDeadline(), 123u + 100'000'000u);
}

TEST(TickScheduler, ALateTickRunsOnceAndTheScheduleGoesOnFromThen) {
    struct Case {
        std::uint64_t RanAt; // the first deadline is 25
        std::uint64_t ExpectedNext;
    };
    const Case cases[] = {
        {25, 50},   // on time
        {40, 50},   // late within an interval: the phase is kept
        {49, 50},
        {50, 75},   // a whole interval late: the missed tick is dropped, not run
        {137, 162}, // several intervals late: one tick, then a full interval
    };
    for (const Case& c : cases) {
        TickScheduler s;
        s.Restart(0, 25);
        s.TickRan(c.RanAt);
        EXPECT_EQ(s.NextDeadline(), c.ExpectedNext) << c.RanAt;
        EXPECT_FALSE(s.Due(c.RanAt)) << c.RanAt;
    }
}

TEST(TickScheduler, NoBurstAfterAStall) {
    // A 200 ms stall (8 intervals) yields exactly one tick on return, then the normal pace.
    TickScheduler s;
    s.Restart(0, 25);
    std::vector<std::uint64_t> ticks;
    for (std::uint64_t now = 0; now <= 400; ++now) {
        if (now > 30 && now < 230) continue; // the process is stalled
        if (s.Due(now)) {
            ticks.push_back(now);
            s.TickRan(now);
        }
    }
    const std::vector<std::uint64_t> expected{25, 230, 255, 280, 305, 330, 355, 380};
    EXPECT_EQ(ticks, expected);
}

TEST(TickScheduler, RestartBeginsANewPeriodFromNow) {
    // A handler or interval change, or re-enabling, restarts the period mid-way.
    TickScheduler s;
    s.Restart(0, 25);
    s.TickRan(25);
    s.Restart(37, 25);
    EXPECT_FALSE(s.Due(50));
    EXPECT_TRUE(s.Due(62));
    s.Restart(62, 100);
    EXPECT_EQ(s.NextDeadline(), 162u);
    s.Restart(70, 0); // an interval of 0 never yields a zero-length period
    EXPECT_EQ(s.NextDeadline(), 71u);
}

} // namespace
} // namespace yr::sdl
