#pragma once
// A whole game on null platform services that a test drives tick by tick.
#include "game/Unit1.h"
#include "platform/NullPlatform.h"
#include "support/LevelDir.h"

#include <memory>
#include <string>

namespace yr::test {

// A whole game on null services.
struct GameRig {
    NullDisplayBackend display;
    TestKeyboard keyboard;
    TestPointer pointer;
    RecordingTextRenderer text;
    CollectingErrorSink errors;
    std::unique_ptr<TForm1> form;

    // Builds and creates the form with a fixed seed, started in the current directory, which is
    // its data folder too; FormCreate's errors propagate.
    TForm1& Create(std::uint64_t seed = 1, std::string separator = ",");
    // Runs n timer ticks the way the message loop would (only while the timer is enabled).
    void Tick(int n = 1);
};

} // namespace yr::test
