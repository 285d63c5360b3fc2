#pragma once
// Follows one game for its score table: keeps its input as replay text while it runs and notes
// the score at its first game over, which is the game's result. Play that goes on after that
// (Alt+Enter starts the clock again) is continued play: it changes nothing of the result and
// makes no second entry.
#include "game/GameRunner.h"
#include "app/InputEvents.h"

#include <cstdint>
#include <optional>
#include <string>

namespace yr::app {

struct TGameResult {
    std::int64_t Score = 0;
    std::int32_t Presents = 0;
    std::int64_t Tick = 0; // the tick that ended the game
};

class TScoreKeeper final : public ITickSink {
public:
    explicit TScoreKeeper(std::uint64_t seed) : seed_(seed) {}

    void TickStarting(std::int64_t tick, const TTickInput& input) override;
    void TickDone(std::int64_t tick, const TForm1& form) override;

    // The result, once the game has ended.
    [[nodiscard]] const std::optional<TGameResult>& Result() const { return result_; }
    // True once a tick has run on after the game over.
    [[nodiscard]] bool Continued() const { return continued_; }
    // A replay of the game up to its end ("end" at the game-over tick), which plays to the
    // same score; empty before the game has ended.
    [[nodiscard]] std::string ReplayText() const;
    [[nodiscard]] std::uint64_t Seed() const { return seed_; }

private:
    std::uint64_t seed_;
    TInputEvents events_;
    bool started_ = false;
    TDirections directions_ = 0;
    TPoint pointer_{};
    std::optional<TGameResult> result_;
    bool continued_ = false;
};

} // namespace yr::app
