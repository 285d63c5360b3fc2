#include "platform/sdl/TickScheduler.h"

#include <algorithm>

namespace yr::sdl {

void TickScheduler::Restart(std::uint64_t now, std::uint32_t interval) {
    interval_ = std::max<std::uint32_t>(interval, 1);
    next_ = now + interval_;
}

void TickScheduler::TickRan(std::uint64_t now) {
    next_ += interval_;
    if (next_ <= now) next_ = now + interval_;
}

} // namespace yr::sdl
