#pragma once
// The real game with a recording or a replay attached. It stands between the message loop and
// the form: the loop's timer is this session's clock, which counts the ticks and at the start of
// each one either snapshots the real keyboard and pointer (recording) or takes the replay's
// events (replaying), before the form's own timer runs the game step.
//
// The clock keeps ticking while the form's timer is off after a game over, as a headless run
// does, so tick numbers mean the same in both and a replay plays the same in either. A tick at
// which the display cannot be drawn to (a minimised window) moves nothing in the game and is
// not counted.
#include "game/Unit1.h"
#include "app/FedInput.h"
#include "app/InputApplier.h"
#include "app/Replay.h"
#include "platform/FormEvents.h"

#include <optional>

namespace yr::app {

class TWindowSession final : public IFormEvents {
public:
    // Recording: what the game reads each tick comes from the live devices through `keyboard`
    // and `pointer` (the form's own devices), and every input goes to `recorder`.
    static TWindowSession Recording(TForm1& form, TFedKeyboard& keyboard, TFedPointer& pointer,
                                    const IKeyboard& liveKeyboard, const IPointer& livePointer,
                                    TReplayWriter& recorder);
    // Replaying: the events of `replay` are fed in; the player's own keys and clicks are ignored.
    // After the replay's last tick the game stands still on its last frame.
    static TWindowSession Replaying(TForm1& form, TFedKeyboard& keyboard, TFedPointer& pointer,
                                    const TReplay& replay);

    TWindowSession(TWindowSession&&) = delete; // the clock's handler points at this object

    [[nodiscard]] TTimer& Timer() override { return clock_; }
    void KeyDown(std::uint16_t virtualKey, TShiftState shift) override;
    void Click() override;

    // The number of ticks counted so far.
    [[nodiscard]] std::int64_t Ticks() const { return tick_; }
    // True once a replay has played its last tick.
    [[nodiscard]] bool ReplayOver() const { return replayOver_; }

    // One tick of the clock; the message loop calls it through Timer().
    void Tick();

private:
    TWindowSession(TForm1& form, TFedKeyboard& keyboard, TFedPointer& pointer, const IKeyboard* liveKeyboard,
                   const IPointer* livePointer, TReplayWriter* recorder, const TReplay* replay);
    // True when the form's next tick will find the display unable to draw, so no step runs.
    [[nodiscard]] bool GameStandsStill();
    // Carries a change of the form's timer period over to the clock, so the loop restarts its
    // schedule exactly when it would have for the form alone.
    void FollowFormTimer();

    TForm1& form_;
    TFedKeyboard& keyboard_;
    TFedPointer& pointer_;
    const IKeyboard* liveKeyboard_;
    const IPointer* livePointer_;
    const TReplay* replay_;
    TInputApplier applier_;
    std::optional<TEventCursor> cursor_;
    TTimer clock_;
    std::uint64_t formGeneration_ = 0;
    std::int64_t tick_ = 0;
    bool replayOver_ = false;
};

} // namespace yr::app
