#pragma once
// A window timer: while Enabled, OnTimer runs every Interval milliseconds. It holds only the
// settings: the game's runner fires it, and whatever drives the clock (the message loop, a
// headless run) follows its period. Setting OnTimer or Interval, or turning it on or off,
// restarts the period, which the driver notices through Generation().
#include <cstdint>
#include <functional>

namespace yr {

class TTimer {
public:
    [[nodiscard]] bool Enabled() const { return enabled_; }
    void SetEnabled(bool on) {
        if (on != enabled_) ++generation_;
        enabled_ = on;
    }
    [[nodiscard]] std::uint32_t Interval() const { return interval_; }
    void SetInterval(std::uint32_t ms) {
        interval_ = ms;
        ++generation_;
    }
    void SetOnTimer(std::function<void()> handler) {
        onTimer_ = std::move(handler);
        ++generation_;
    }
    // Changes whenever the period has to start again.
    [[nodiscard]] std::uint64_t Generation() const { return generation_; }

    // Runs the handler once if the timer is enabled. The game's runner is its one caller.
    void Fire() const {
        if (enabled_ && onTimer_) onTimer_();
    }

private:
    bool enabled_ = true;
    std::uint32_t interval_ = 1;
    std::function<void()> onTimer_;
    std::uint64_t generation_ = 0;
};

} // namespace yr
