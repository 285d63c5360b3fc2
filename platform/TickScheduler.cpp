#include "platform/TickScheduler.h"

#include <algorithm>

namespace yr {

TTickScheduler::TTickScheduler(std::uint64_t countsPerSecond)
    : countsPerSecond_(std::max<std::uint64_t>(countsPerSecond, 1000)) {}

void TTickScheduler::Start(const TTickSchedule& wanted, std::uint64_t now) {
    generation_ = wanted.Generation;
    running_ = Runs(wanted);
    // With no interval nothing runs; the period is still never empty, so a deadline is always
    // ahead of the moment it was set.
    const std::uint64_t ms = std::max<std::uint32_t>(wanted.Interval, 1);
    // Split before multiplying, so a fast counter cannot overflow the product.
    const std::uint64_t perMsWhole = countsPerSecond_ / 1000;
    const std::uint64_t perMsThousandths = countsPerSecond_ % 1000;
    whole_ = ms * perMsWhole + ms * perMsThousandths / 1000;
    fraction_ = ms * perMsThousandths % 1000;
    carried_ = 0;
    next_ = now;
    Advance();
}

void TTickScheduler::TickRan(std::uint64_t now) {
    Advance();
    if (next_ <= now) {
        next_ = now;
        carried_ = 0;
        Advance();
    }
}

void TTickScheduler::Advance() {
    next_ += whole_;
    carried_ += fraction_;
    if (carried_ >= 1000) {
        ++next_;
        carried_ -= 1000;
    }
}

} // namespace yr
