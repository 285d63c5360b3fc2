#include "platform/sdl/Sleep.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace yr::sdl {
namespace {

// Below this much time left, SDL's millisecond waits cannot be trusted to wake in time.
constexpr std::uint64_t kSleepBelowMs = 2;
constexpr std::uint64_t kNsPerSecond = 1'000'000'000;

// Sleeps `ns` on the monotonic clock, to an absolute time so a signal cannot stretch it.
// SDL's counter may run on CLOCK_MONOTONIC_RAW, which the kernel cannot sleep on; over the
// couple of milliseconds slept here the two clocks agree to well under a microsecond.
void SleepNs(std::uint64_t ns) {
    timespec until{};
    if (clock_gettime(CLOCK_MONOTONIC, &until) != 0) return;
    const std::uint64_t sum = static_cast<std::uint64_t>(until.tv_nsec) + ns;
    until.tv_sec += static_cast<time_t>(sum / kNsPerSecond);
    until.tv_nsec = static_cast<long>(sum % kNsPerSecond);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

} // namespace

void WakeOnTime() {
#ifdef __linux__
    // The smallest slack there is; failing leaves the default, which only costs precision.
    (void)prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
}

std::uint64_t ScheduleNow() { return SDL_GetPerformanceCounter(); }
std::uint64_t ScheduleCountsPerSecond() { return SDL_GetPerformanceFrequency(); }

TWaitStep PlanWait(std::uint64_t left, std::uint64_t countsPerSecond) {
    if (left == 0) return {};
    const std::uint64_t perSecond = std::max<std::uint64_t>(countsPerSecond, 1);
    const std::uint64_t wholeSeconds = left / perSecond;
    const std::uint64_t rest = left % perSecond;
    const std::uint64_t leftMs = wholeSeconds * 1000 + rest * 1000 / perSecond;
    if (leftMs >= kSleepBelowMs) {
        // SDL times its wait from a millisecond it has already partly spent, and the wake-up
        // comes a little after the timeout: a millisecond less keeps it ahead of the deadline.
        const std::uint64_t ms = std::min<std::uint64_t>(leftMs - 1, INT_MAX);
        return {.Kind = TWaitStep::TKind::Events, .EventMs = static_cast<int>(ms)};
    }
    return {.Kind = TWaitStep::TKind::Sleep, .SleepNs = wholeSeconds * kNsPerSecond + rest * kNsPerSecond / perSecond};
}

bool WaitEventUntil(SDL_Event& event, std::uint64_t deadline) {
    const std::uint64_t perSecond = ScheduleCountsPerSecond();
    for (;;) {
        const std::uint64_t now = ScheduleNow();
        if (now >= deadline) return false;
        const TWaitStep step = PlanWait(deadline - now, perSecond);
        switch (step.Kind) {
        case TWaitStep::TKind::Due:
            return false;
        case TWaitStep::TKind::Events:
            if (SDL_WaitEventTimeout(&event, step.EventMs) != 0) return true;
            break;
        case TWaitStep::TKind::Sleep:
            // What is queued already goes before the tick, as it would have without the sleep.
            // (Peeking, unlike polling, does not stop at the marker SDL leaves after a pump.)
            SDL_PumpEvents();
            if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return true;
            SleepNs(step.SleepNs);
            break;
        }
    }
}

void SleepUntil(std::uint64_t deadline) {
    const std::uint64_t now = ScheduleNow();
    if (now >= deadline) return;
    const std::uint64_t left = deadline - now;
    const std::uint64_t perSecond = std::max<std::uint64_t>(ScheduleCountsPerSecond(), 1);
    SleepNs(left / perSecond * kNsPerSecond + left % perSecond * kNsPerSecond / perSecond);
}

} // namespace yr::sdl
