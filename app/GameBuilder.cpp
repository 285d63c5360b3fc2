/*
 * Builds a game from a set of choices. A display or error sink that the caller leaves out is
 * created here and owned by the game, while one passed in stays the caller's and has to outlive
 * it. MakeGame is the way in: it constructs the TGame and then runs FormCreate.
 */
#include "app/GameBuilder.h"

#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Random.h"

namespace yr::app {

namespace {

// The twin is filled only when no display was given; the returned reference is then good for as
// long as the twin lives.
IDisplayBackend& DisplayOf(const TGameChoices& choices, std::unique_ptr<NullDisplayBackend>& twin) {
    if (choices.Display != nullptr) return *choices.Display;
    twin = std::make_unique<NullDisplayBackend>();
    // Nobody looks at a null display's pages; the surface itself is the picture.
    twin->keepPages = false;
    return *twin;
}

IErrorSink& ErrorsOf(const TGameChoices& choices, std::unique_ptr<StderrErrorSink>& twin) {
    if (choices.Errors != nullptr) return *choices.Errors;
    twin = std::make_unique<StderrErrorSink>();
    return *twin;
}

TFormServices ServicesFor(const TGameChoices& choices, IDisplayBackend& display, IErrorSink& errors) {
    // True when exactly one of the two is missing. The constructor of TGame relies on this when it
    // tests the keyboard alone and then dereferences both.
    if ((choices.Keyboard == nullptr) != (choices.Pointer == nullptr))
        throw EPlatformError("a game reads both the keyboard and the pointer, or neither");
    return TFormServices{.Display = display,
                         .Text = choices.Text,
                         .Errors = errors,
                         .Seed = choices.Seed,
                         .ThousandsSeparator = choices.ThousandsSeparator ? *choices.ThousandsSeparator
                                                                          : UserThousandsSeparator(),
                         .LevelFile = choices.LevelFile,
                         .StartFullScreen = choices.StartFullScreen,
                         .DataDir = choices.DataDir,
                         .StartDir = choices.StartDir,
                         .CalmFlashing = choices.CalmFlashing};
}

} // namespace

// Tests for presence, not value, so a seed of 0 is honoured.
std::uint64_t ChooseSeed(std::optional<std::uint64_t> asked, std::optional<std::uint64_t> replayed) {
    if (asked) return *asked;
    if (replayed) return *replayed;
    return ClockSeed();
}

// The initialiser of form_ fills nullDisplay_ and stderrErrors_, so both must be declared before
// form_; they are then also destroyed after it.
TGame::TGame(const TGameChoices& choices)
    : seed_(choices.Seed),
      form_(ServicesFor(choices, DisplayOf(choices, nullDisplay_), ErrorsOf(choices, stderrErrors_))) {
    // Needs the finished form_, whose input component it is given.
    if (choices.Keyboard != nullptr) devices_.emplace(*choices.Keyboard, *choices.Pointer, form_.DXInput1);
}

std::unique_ptr<TGame> MakeGame(const TGameChoices& choices) {
    auto game = std::make_unique<TGame>(choices);
    game->Form().FormCreate();
    return game;
}

} // namespace yr::app
