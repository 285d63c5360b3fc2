/*
 * Restart splits the interval into whole counts and thousandths, and Advance, shared with TickRan,
 * steps the deadline by them.
 */
#include "platform/sdl/TickScheduler.h"

#include <algorithm>

namespace yr::sdl {

TickScheduler::TickScheduler(std::uint64_t countsPerSecond)
    : countsPerSecond_(std::max<std::uint64_t>(countsPerSecond, 1000)) {}

void TickScheduler::Restart(std::uint64_t now, std::uint32_t intervalMs) {
    const std::uint64_t ms = std::max<std::uint32_t>(intervalMs, 1);
    // Split before multiplying, so a fast counter cannot overflow the product.
    const std::uint64_t perMsWhole = countsPerSecond_ / 1000;
    const std::uint64_t perMsThousandths = countsPerSecond_ % 1000;
    // At 1024 counts a second, 15 ms gives 15 whole counts and 360 thousandths.
    whole_ = ms * perMsWhole + ms * perMsThousandths / 1000;
    fraction_ = ms * perMsThousandths % 1000;
    carried_ = 0;
    next_ = now;
    Advance();
}

void TickScheduler::TickRan(std::uint64_t now) {
    Advance();
    // Still not ahead of now: restart the phase here, without the owed fraction.
    if (next_ <= now) {
        next_ = now;
        carried_ = 0;
        Advance();
    }
}

void TickScheduler::Advance() {
    next_ += whole_;
    carried_ += fraction_;
    // Both addends stay below 1000, so one carry is enough.
    if (carried_ >= 1000) {
        ++next_;
        carried_ -= 1000;
    }
}

} // namespace yr::sdl
