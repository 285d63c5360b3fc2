#pragma once
// The game on null platform services for timing: the real form, frame loop and level, with
// the real TrueType text or none (as headless runs have it), and as many ghosts as asked for.
#include "app/GameBuilder.h"

#include <cstdint>
#include <memory>

namespace yr::bench {

class TBenchGame {
public:
    // Loads the game's own level from YR_DATA_DIR; `ghosts` tops the level's ghosts up to that
    // many, placed where the game places the ghosts a skull brings. `text` may be null.
    TBenchGame(std::int32_t ghosts, ITextRenderer* text, std::uint64_t seed = 1);
    ~TBenchGame();
    TBenchGame(const TBenchGame&) = delete;
    TBenchGame& operator=(const TBenchGame&) = delete;

    // One tick through the game's runner, with the same input every tick.
    void Tick() { (void)game_->Runner().Tick(input_); }
    // False after a ghost caught the runner: the game stands still until Alt+Enter.
    [[nodiscard]] bool Playing() const { return game_->Form().MainGameTimer.Enabled(); }
    [[nodiscard]] TForm1& Form() { return game_->Form(); }

private:
    // The input of every tick: the pointer resting over the maze, the runner heading right.
    class TSteadyInput final : public ITickSource {
    public:
        [[nodiscard]] bool InputFor(std::int64_t, TTickInput& input) override {
            input.Directions = dbRight;
            input.Pointer = TPoint{320, 240};
            return true;
        }
    };

    TSteadyInput input_;
    std::unique_ptr<app::TGame> game_;
};

// The folder holding the game's level; a game made here starts in it and takes it for its data
// folder.
[[nodiscard]] const char* DataDir();

} // namespace yr::bench
