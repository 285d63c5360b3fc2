#pragma once
// A recording: every tick's input written to a replay as it starts, so the replay gives the game
// the same input tick for tick. A tick's lines are its clicks and Alt+Enter in order, then the
// held directions and the pointer where they differ from the tick before; the first tick writes
// both, so a replay never depends on where the states of whatever plays it start.
#include "game/GameRunner.h"
#include "app/Replay.h"

#include <cstdint>
#include <span>

namespace yr::app {

class TReplayRecorder final : public ITickSink {
public:
    explicit TReplayRecorder(TReplayWriter& writer) : writer_(writer) {}

    void TickStarting(std::int64_t tick, const TTickInput& input) override;
    // Ends the recording after `lastTick`. `unapplied` came after that tick, just before the
    // end; it is written for the tick that never ran, so the replay holds everything the player
    // did, and plays back only what the game met.
    void Finish(std::int64_t lastTick, std::span<const TTickAction> unapplied = {});

private:
    TReplayWriter& writer_;
    bool started_ = false;
    TDirections directions_ = 0;
    TPoint pointer_{};
};

} // namespace yr::app
