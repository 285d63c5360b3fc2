#pragma once
// The one way a game is put together. Every driver (the window, headless runs, the page), the
// soak, the benchmarks and the tests name what they want of a game here and get it ready to
// tick; whatever they leave out gets its null twin, so a game needs no screen, no keyboard and
// no fonts unless someone asks for them.
#include "game/DeviceSource.h"
#include "game/GameRunner.h"
#include "game/Unit1.h"
#include "platform/NullPlatform.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace yr::app {

// The seed a game starts from: the one asked for (--seed, the page's address), else the one a
// replay was recorded with, else one from the clock. Every driver goes through here, so a game
// recorded anywhere is played again everywhere from the same rule.
[[nodiscard]] std::uint64_t ChooseSeed(std::optional<std::uint64_t> asked,
                                       std::optional<std::uint64_t> replayed = std::nullopt);

struct TGameChoices {
    std::string DataDir{};            // the game's own files; empty: the program's folder
    std::string LevelFile = "Map.map";
    std::string StartDir{};           // where the level's pictures are looked up first; empty: the working directory
    std::uint64_t Seed = 0;           // see ChooseSeed
    IDisplayBackend* Display = nullptr; // none: a null display that keeps no pages
    ITextRenderer* Text = nullptr;      // none: no on-screen text is drawn
    IErrorSink* Errors = nullptr;       // none: errors go to standard error
    // Both or neither: the devices the game reads at the start of every tick it takes from
    // Devices(). Without them the game is fed by a source of the caller's (a script, a replay).
    const IKeyboard* Keyboard = nullptr;
    const IPointer* Pointer = nullptr;
    bool StartFullScreen = true;
    std::optional<std::string> ThousandsSeparator{}; // none: the user's
    bool CalmFlashing = false; // frozen ghosts keep a steady tint instead of flashing
};

class TGame {
public:
    // The form and its runner, not started: FormCreate is the caller's (see MakeGame).
    explicit TGame(const TGameChoices& choices);
    TGame(const TGame&) = delete;
    TGame& operator=(const TGame&) = delete;

    [[nodiscard]] TForm1& Form() { return form_; }
    [[nodiscard]] const TForm1& Form() const { return form_; }
    [[nodiscard]] TGameRunner& Runner() { return runner_; }
    [[nodiscard]] const TGameRunner& Runner() const { return runner_; }
    [[nodiscard]] std::uint64_t Seed() const { return seed_; }
    // The devices as a tick source; null when the game was given none.
    [[nodiscard]] TDeviceSource* Devices() { return devices_ ? &*devices_ : nullptr; }

private:
    // The twins stand in for whatever the choices left out; they are made before the form,
    // which keeps references to them.
    std::unique_ptr<NullDisplayBackend> nullDisplay_;
    std::unique_ptr<StderrErrorSink> stderrErrors_;
    std::uint64_t seed_;
    TForm1 form_;
    TGameRunner runner_{form_};
    std::optional<TDeviceSource> devices_;
};

// Builds the game and runs its start-up. Raises what start-up raises (EPlatformError, the
// level's errors, std::bad_alloc); a game that failed to start is never handed out.
[[nodiscard]] std::unique_ptr<TGame> MakeGame(const TGameChoices& choices);

} // namespace yr::app
