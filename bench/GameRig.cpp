#include "GameRig.h"

#include "platform/Files.h"

#include <filesystem>

namespace yr::bench {

const char* DataDir() { return YR_DATA_DIR; }

TBenchGame::TBenchGame(std::int32_t ghosts, ITextRenderer* text, std::uint64_t seed) {
    // Left in place: a skull picked up mid-game loads its ghost's strip from here.
    std::filesystem::current_path(DataDir());
    OverrideProgramDirectory(DataDir());
    display_.keepPages = false;
    form_ = std::make_unique<TForm1>(TFormServices{display_, text, errors_, seed, ","});
    form_->FormCreate();
    while (form_->Ghosts.Count() < ghosts) {
        form_->Ghosts.Add("3.bmp", 0, 0, 10);
        TSprite& ghost = form_->Ghosts.Last();
        (void)FindFreePlace(ghost.X, ghost.Y, form_->Player(), form_->TheMap->Walls);
    }
    runner_ = std::make_unique<TGameRunner>(*form_);
    Tick(); // the first tick starts the frame clock
}

TBenchGame::~TBenchGame() = default;

} // namespace yr::bench
