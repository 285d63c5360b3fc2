#include "platform/web/PageLoop.h"

namespace yr::web {

// The game's runner catches and shows whatever a tick or a handler raises, as on the desktop,
// so the loop only keeps time.

void TPageLoop::SetTarget(ITickTarget* target, double now) {
    target_ = target;
    if (target_ == nullptr) return;
    generation_ = target_->Schedule().Generation;
    Restart(now);
}

void TPageLoop::Restart(double now) {
    const std::uint32_t interval = target_->Schedule().Interval;
    interval_ = interval > 0 ? static_cast<double>(interval) : 1.0;
    next_ = now + interval_;
}

void TPageLoop::FollowSchedule(double now) {
    const TTickSchedule schedule = target_->Schedule();
    if (schedule.Generation == generation_) return;
    // The interval changed, or the timer was switched: a new period starts now.
    generation_ = schedule.Generation;
    Restart(now);
}

bool TPageLoop::Frame(double now) {
    if (target_ == nullptr) return false;
    FollowSchedule(now);
    const TTickSchedule schedule = target_->Schedule();
    if (!schedule.Running || schedule.Interval == 0 || now < next_) return false;
    next_ += interval_;
    if (next_ <= now) next_ = now + interval_;
    target_->Tick();
    // A tick that changes the schedule (the first one sets the frame clock going) starts the new
    // period from itself, not from the next frame.
    if (target_ != nullptr) FollowSchedule(now);
    return true;
}

void TPageLoop::KeyDown(std::uint16_t virtualKey, TShiftState shift) {
    if (target_ == nullptr || virtualKey == 0) return;
    target_->KeyDown(virtualKey, shift);
}

void TPageLoop::Click() {
    if (target_ != nullptr) target_->Click();
}

} // namespace yr::web
