// Waiting for a tick: how the time left is split between SDL's event wait and the final sleep,
// and the real wait on SDL's dummy video driver.
#include "DummyVideo.h"

#include "platform/sdl/Sleep.h"

#include <gtest/gtest.h>

#include <thread>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace yr::sdl {
namespace {

using TKind = TWaitStep::TKind;

TEST(PlanWait, EventsUntilShortlyBeforeTheDeadlineThenASleepToIt) {
    struct Case {
        std::uint64_t Left, PerSecond;
        TWaitStep Expected;
    };
    constexpr std::uint64_t kNs = 1'000'000'000;
    const Case cases[] = {
        {0, kNs, {}},
        {25'000'000, kNs, {.Kind = TKind::Events, .EventMs = 24}},
        {2'999'999, kNs, {.Kind = TKind::Events, .EventMs = 1}},
        {2'000'000, kNs, {.Kind = TKind::Events, .EventMs = 1}},
        // Under two milliseconds SDL could only wait one, which may end after the deadline.
        {1'999'999, kNs, {.Kind = TKind::Sleep, .SleepNs = 1'999'999}},
        {1, kNs, {.Kind = TKind::Sleep, .SleepNs = 1}},
        // Other clock rates convert exactly, rounding the sleep down.
        {2, 1000, {.Kind = TKind::Events, .EventMs = 1}},
        {1, 1000, {.Kind = TKind::Sleep, .SleepNs = 1'000'000}},
        {3580, 3'579'545, {.Kind = TKind::Sleep, .SleepNs = 1'000'127}},
        {89'489, 3'579'545, {.Kind = TKind::Events, .EventMs = 24}},
        // A timer of many days: SDL's timeout is an int.
        {3'000'000ull * kNs, kNs, {.Kind = TKind::Events, .EventMs = 2'147'483'647}},
        {5'000ull * kNs, kNs, {.Kind = TKind::Events, .EventMs = 4'999'999}},
    };
    for (const Case& c : cases) {
        const TWaitStep step = PlanWait(c.Left, c.PerSecond);
        EXPECT_EQ(step, c.Expected) << c.Left << " of " << c.PerSecond << ": " << static_cast<int>(step.Kind) << " "
                                    << step.EventMs << " ms " << step.SleepNs << " ns";
    }
}

class WaitOnDummyVideo : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(video_.Ok());
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }

    static std::uint64_t In(std::uint64_t ms) { return ScheduleNow() + ms * ScheduleCountsPerSecond() / 1000; }
    static void PushUserEvent(Sint32 code) {
        SDL_Event e{};
        e.type = SDL_USEREVENT;
        e.user.code = code;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    DummyVideo video_;
};

TEST_F(WaitOnDummyVideo, NeverReturnsBeforeTheDeadlineWithoutAnEvent) {
    // Deadlines that start in SDL's event wait, in the final sleep, and right at the border.
    for (const std::uint64_t ms : {0u, 1u, 2u, 3u, 7u}) {
        const std::uint64_t deadline = In(ms);
        SDL_Event event{};
        EXPECT_FALSE(WaitEventUntil(event, deadline)) << ms;
        EXPECT_GE(ScheduleNow(), deadline) << ms;
    }
}

TEST_F(WaitOnDummyVideo, AnEventThatCameFirstEndsTheWaitAndOneAfterTheDeadlineWaitsForTheTick) {
    PushUserEvent(1);
    SDL_Event event{};
    ASSERT_TRUE(WaitEventUntil(event, In(10'000)));
    EXPECT_EQ(event.type, SDL_USEREVENT);
    EXPECT_EQ(event.user.code, 1);

    // An event queued in the last stretch still goes before the tick.
    PushUserEvent(2);
    ASSERT_TRUE(WaitEventUntil(event, In(1)));
    EXPECT_EQ(event.user.code, 2);

    // A deadline already past: the tick comes first and the event stays queued.
    PushUserEvent(3);
    EXPECT_FALSE(WaitEventUntil(event, ScheduleNow()));
    ASSERT_EQ(SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_USEREVENT, SDL_USEREVENT), 1);
    EXPECT_EQ(event.user.code, 3);
}

#ifdef __linux__
TEST(WakeOnTime, LeavesTheKernelNoRoomToStretchASleep) {
    // In a thread of its own, which starts with the default slack (inherited from the main
    // thread, which the message loop's tests may have set already: so it is set here first).
    long slack = 0;
    std::thread([&] {
        (void)prctl(PR_SET_TIMERSLACK, 0UL, 0UL, 0UL, 0UL); // back to the process default
        ASSERT_GT(prctl(PR_GET_TIMERSLACK, 0UL, 0UL, 0UL, 0UL), 1);
        WakeOnTime();
        slack = prctl(PR_GET_TIMERSLACK, 0UL, 0UL, 0UL, 0UL);
    }).join();
    EXPECT_EQ(slack, 1);
}
#endif

} // namespace
} // namespace yr::sdl
