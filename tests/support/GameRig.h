#pragma once
// A whole game on null platform services that a test drives tick by tick, the way the window
// does: the test's keyboard and pointer are read at the start of each tick, and clicks and
// Alt+Enter queued between ticks reach the game at the next one. The game is made the one way
// every game is made (app/GameBuilder.h); the rig only keeps the twins where a test can reach
// them. It starts in the current directory, or in a folder of the test's choosing with a data
// folder of its own.
#include "app/GameBuilder.h"
#include "platform/NullPlatform.h"
#include "support/LevelDir.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace yr::test {

struct GameRig {
    NullDisplayBackend display;
    TestKeyboard keyboard;
    TestPointer pointer;
    RecordingTextRenderer text;
    CollectingErrorSink errors;
    std::unique_ptr<app::TGame> game;
    // The game's parts, for the tests to reach; they belong to `game`.
    TForm1* form = nullptr;
    TGameRunner* runner = nullptr;
    TDeviceSource* devices = nullptr;

    // Builds and creates the form with a fixed seed, started in the current directory, which is
    // its data folder too; FormCreate's errors propagate.
    TForm1& Create(std::uint64_t seed = 1, std::string separator = ",");
    // Builds the form started in `startDir` with `dataDir` as its data folder, whatever the
    // working directory is; FormCreate is left to the caller.
    TForm1& Build(const std::filesystem::path& startDir, const std::filesystem::path& dataDir, std::uint64_t seed,
                  std::string separator = ",");
    // Build, then FormCreate.
    TForm1& Create(const std::filesystem::path& startDir, const std::filesystem::path& dataDir, std::uint64_t seed);
    // Writes the small standard level into `dir` with `mapLines` after its picture line, then
    // Create(seed, separator) there.
    TForm1& CreateOn(const ScopedLevelDir& dir, const std::string& mapLines, std::uint64_t seed,
                     std::string separator = ",");
    // Runs n beats of the clock through the runner. Errors a tick raises are shown in `errors`.
    void Tick(int n = 1);
    // A click or Alt+Enter for the next tick.
    void Queue(TTickAction action) { devices->Queue(action); }
};

// A game started on the small standard level in a scratch folder of its own, `mapLines` after
// the picture line. The pointer rests in the bottom-right corner, where no present can be
// placed, so the crosshair never crosses what a test looks at; the start tick has run, so the
// frame clock is armed.
class StartedGame {
public:
    StartedGame(const std::string& mapLines, std::uint64_t seed);
    [[nodiscard]] TForm1& Form() { return *rig.form; }

    ScopedLevelDir dir; // first: the game reads its files while it lives
    GameRig rig;
};

} // namespace yr::test
