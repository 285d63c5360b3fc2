#pragma once
// The game in its window, as the message loop drives it. Each tick the loop asks for runs
// through the game's runner: when playing, with the window's devices read at its start and the
// clicks and Alt+Enter that came since the tick before; when replaying, with the replay's input,
// while whatever the person watching does is ignored.
//
// The clock follows the form's timer (the first tick 1 ms after the start, then every 25 ms)
// and keeps ticking while the timer is off after a game over, as a headless run does, so tick
// numbers mean the same in both and a replay plays the same in either; the Alt+Enter that lets
// the game go on is applied at the next of those ticks.
#include "game/DeviceSource.h"
#include "game/GameRunner.h"
#include "app/EventSource.h"
#include "app/GameBuilder.h"
#include "app/Replay.h"
#include "platform/FormEvents.h"

#include <optional>
#include <span>

namespace yr::app {

class TWindowSession final : public ITickTarget {
public:
    // Play: the game reads the devices it was made with (it must have been given some).
    explicit TWindowSession(TGame& game);
    // Replay: the events of `replay`, which must outlive the session. After its last tick (its
    // end line's, or without one its last event's) the game stands still on its last frame.
    TWindowSession(TGame& game, const TReplay& replay);

    [[nodiscard]] TTickSchedule Schedule() const override;
    void KeyDown(std::uint16_t virtualKey, TShiftState shift) override;
    void Click() override;
    void Tick() override;

    // The ticks counted so far.
    [[nodiscard]] std::int64_t Ticks() const { return runner_.Ticks(); }
    // True once a replay has played its last tick.
    [[nodiscard]] bool ReplayOver() const { return replayOver_; }
    // Clicks and Alt+Enter that came after the last tick and have not reached the game.
    [[nodiscard]] std::span<const TTickAction> Unapplied() const;

private:
    TGameRunner& runner_;
    TDeviceSource* devices_ = nullptr;
    std::optional<TEventSource> replay_;
    bool replayOver_ = false;
};

} // namespace yr::app
