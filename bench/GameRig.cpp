#include "GameRig.h"

namespace yr::bench {

const char* DataDir() { return YR_DATA_DIR; }

TBenchGame::TBenchGame(std::int32_t ghosts, ITextRenderer* text, std::uint64_t seed) {
    display_.keepPages = false;
    TFormServices services{display_, text, errors_, seed, ","};
    services.StartDir = DataDir();
    services.DataDir = DataDir();
    form_ = std::make_unique<TForm1>(std::move(services));
    form_->FormCreate();
    while (form_->Ghosts.Count() < ghosts) {
        form_->Ghosts.Add(form_->Game, "3.bmp", 0, 0, 10);
        TSprite& ghost = form_->Ghosts.Last();
        (void)FindFreePlace(form_->Game.Generator, ghost.X, ghost.Y, form_->Player(), form_->TheMap->Walls);
    }
    runner_ = std::make_unique<TGameRunner>(*form_);
    Tick(); // the first tick starts the frame clock
}

TBenchGame::~TBenchGame() = default;

} // namespace yr::bench
