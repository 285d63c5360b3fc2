#pragma once
// What a tick did that can be heard, read from the form's state before and after it, so the
// game's rules never call out to the sound. The one place that knows what starts each sound.
#include "game/GameRunner.h"
#include "game/TickInput.h"
#include "game/Unit1.h"
#include "platform/Sound.h"

#include <cstdint>
#include <vector>

namespace yr {

// The few things of the form's state that the sounds are read from.
struct TSoundSnapshot {
    std::int32_t ShotsLeft = 0;
    std::int32_t PresentsCollected = 0;
    std::int32_t PresentTicksLeft = 0;
    std::int32_t PresentKind = 0;
    bool PresentCarried = false; // on the board, its centre on a ghost's, where carrying puts it
    std::int32_t PlayerSpeed = 0;
    std::vector<bool> GhostFrozen; // one a ghost, in list order
    bool Over = false;             // the timer stopped with a game-over message standing
    std::uint64_t TimerGeneration = 0;
    friend bool operator==(const TSoundSnapshot&, const TSoundSnapshot&) = default;
};

[[nodiscard]] TSoundSnapshot SnapshotOf(const TForm1& form);

// The sounds of one tick, given the state before its input reached the form, that input, and
// the state after the tick. Each sound comes at most once a tick, in the enumeration's order:
// two shots in one tick are one shot's sound.
[[nodiscard]] std::vector<TSound> SoundsOfTick(const TSoundSnapshot& before, const TTickInput& input,
                                               const TSoundSnapshot& after);

// Follows the ticks of a game and plays their sounds on an output.
class TSoundEvents final : public ITickSink {
public:
    // The form and the output must outlive the sink.
    TSoundEvents(const TForm1& form, ISoundOutput& output) : form_(form), output_(output) {}

    void TickStarting(std::int64_t tick, const TTickInput& input) override;
    void TickDone(std::int64_t tick, const TForm1& form) override;

private:
    const TForm1& form_;
    ISoundOutput& output_;
    TSoundSnapshot before_;
    TTickInput input_;
};

} // namespace yr
