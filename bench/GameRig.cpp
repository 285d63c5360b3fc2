/*
 * Builds a whole game for the benchmarks, tops up its ghosts and runs one tick, so the frame clock
 * is already going when timing begins.
 */
#include "GameRig.h"

namespace yr::bench {

const char* DataDir() { return YR_DATA_DIR; }

TBenchGame::TBenchGame(std::int32_t ghosts, ITextRenderer* text, std::uint64_t seed)
    : game_(app::MakeGame(app::TGameChoices{
          .DataDir = DataDir(), .StartDir = DataDir(), .Seed = seed, .Text = text, .ThousandsSeparator = ","})) {
    TForm1& form = game_->Form();
    // A level that already has enough ghosts keeps them all.
    while (form.Ghosts.Count() < ghosts) {
        form.Ghosts.Add(form.Game, "3.bmp", 0, 0, 10);
        TSprite& ghost = form.Ghosts.Last();
        (void)FindFreePlace(form.Game.Generator, ghost.X, ghost.Y, form.Player(), form.TheMap->Walls);
    }
    Tick(); // the first tick starts the frame clock
}

TBenchGame::~TBenchGame() = default;

} // namespace yr::bench
