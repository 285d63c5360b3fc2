#include "platform/web/PageLoop.h"

#include <cmath>

namespace yr::web {
namespace {

// The page's clock gives milliseconds with a fraction; the schedule counts whole nanoseconds,
// finer than any browser lets the page read its clock (5 us at best), so the rounding is never
// seen.
constexpr std::uint64_t kCountsPerSecond = 1'000'000'000;
constexpr double kCountsPerMs = static_cast<double>(kCountsPerSecond / 1000);

std::uint64_t Counts(double ms) { return ms > 0 ? static_cast<std::uint64_t>(std::llround(ms * kCountsPerMs)) : 0; }

} // namespace

// The game's runner catches and shows whatever a tick or a handler raises, as on the desktop,
// so the loop only keeps time.

TPageLoop::TPageLoop() : schedule_(kCountsPerSecond) {}

void TPageLoop::SetTarget(ITickTarget* target, double now) {
    target_ = target;
    // A tap made for the game before belongs to that game.
    deferredClicks_ = 0;
    if (target_ != nullptr) schedule_.Start(target_->Schedule(), Counts(now));
}

double TPageLoop::NextDeadline() const { return static_cast<double>(schedule_.NextDeadline()) / kCountsPerMs; }

bool TPageLoop::Frame(double now) {
    if (target_ == nullptr) return false;
    const std::uint64_t counts = Counts(now);
    schedule_.Follow(target_->Schedule(), counts);
    if (!schedule_.Due(counts)) return false;
    schedule_.TickRan(counts);
    target_->Tick();
    for (; deferredClicks_ > 0 && target_ != nullptr; --deferredClicks_) target_->Click();
    // A tick that changes the schedule (the first one sets the frame clock going) starts the new
    // period from itself, not from the next frame.
    if (target_ != nullptr) schedule_.Follow(target_->Schedule(), counts);
    return true;
}

void TPageLoop::KeyDown(std::uint16_t virtualKey, TShiftState shift) {
    if (target_ == nullptr || virtualKey == 0) return;
    target_->KeyDown(virtualKey, shift);
}

void TPageLoop::Click() {
    if (target_ != nullptr) target_->Click();
}

void TPageLoop::ClickAfterNextTick() {
    if (target_ != nullptr) ++deferredClicks_;
}

} // namespace yr::web
