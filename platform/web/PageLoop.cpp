#include "platform/web/PageLoop.h"

#include <exception>

namespace yr::web {

template <typename Action>
void TPageLoop::Guarded(Action&& action) {
    try {
        action();
    } catch (const std::exception& e) {
        errors_.ShowError(e.what());
    } catch (...) {
        errors_.ShowError("unknown error");
    }
}

void TPageLoop::SetTarget(IFormEvents* target, double now) {
    target_ = target;
    if (target_ == nullptr) return;
    generation_ = target_->Timer().Generation();
    Restart(now);
}

void TPageLoop::Restart(double now) {
    interval_ = target_->Timer().Interval() > 0 ? static_cast<double>(target_->Timer().Interval()) : 1.0;
    next_ = now + interval_;
}

void TPageLoop::FollowTimer(double now) {
    const TTimer& timer = target_->Timer();
    if (timer.Generation() == generation_) return;
    // The interval or the handler changed, or the timer was switched: a new period starts now.
    generation_ = timer.Generation();
    Restart(now);
}

bool TPageLoop::Frame(double now) {
    if (target_ == nullptr) return false;
    FollowTimer(now);
    TTimer& timer = target_->Timer();
    const bool ticking = timer.Enabled() && timer.Interval() > 0 && timer.OnTimer();
    if (!ticking || now < next_) return false;
    next_ += interval_;
    if (next_ <= now) next_ = now + interval_;
    Guarded([&timer] { timer.Fire(); });
    // A tick that changes the timer (the first one sets the frame clock going) starts the new
    // period from itself, not from the next frame.
    if (target_ != nullptr) FollowTimer(now);
    return true;
}

void TPageLoop::KeyDown(std::uint16_t virtualKey, TShiftState shift) {
    if (target_ == nullptr || virtualKey == 0) return;
    IFormEvents& target = *target_;
    Guarded([&target, virtualKey, shift] { target.KeyDown(virtualKey, shift); });
}

void TPageLoop::Click() {
    if (target_ == nullptr) return;
    IFormEvents& target = *target_;
    Guarded([&target] { target.Click(); });
}

} // namespace yr::web
