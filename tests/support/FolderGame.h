#pragma once
// A whole game on null platform services, started in a folder of the test's choosing with a data
// folder of its own, whatever the process's working directory is. It is driven as GameRig
// drives one: the keyboard and pointer are read at the start of each tick, queued clicks and
// Alt+Enter reach the game at the next one.
#include "game/DeviceSource.h"
#include "game/GameRunner.h"
#include "game/Unit1.h"
#include "platform/NullPlatform.h"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace yr::test {

struct FolderGame {
    NullDisplayBackend display;
    TestKeyboard keyboard;
    TestPointer pointer;
    RecordingTextRenderer text;
    CollectingErrorSink errors;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<TGameRunner> runner;
    std::unique_ptr<TDeviceSource> devices;

    // Builds the form; FormCreate is left to the caller.
    TForm1& Build(const std::filesystem::path& startDir, const std::filesystem::path& dataDir, std::uint64_t seed) {
        devices.reset();
        runner.reset();
        TFormServices services{display, &text, errors, seed, ","};
        services.StartDir = startDir.string();
        services.DataDir = dataDir.string();
        form = std::make_unique<TForm1>(std::move(services));
        runner = std::make_unique<TGameRunner>(*form);
        devices = std::make_unique<TDeviceSource>(keyboard, pointer, form->DXInput1);
        return *form;
    }
    TForm1& Create(const std::filesystem::path& startDir, const std::filesystem::path& dataDir, std::uint64_t seed) {
        Build(startDir, dataDir, seed).FormCreate();
        return *form;
    }
    // One beat of the clock through the runner. Errors a tick raises are shown in `errors`.
    void Tick() { (void)runner->Tick(*devices); }
    // A click or Alt+Enter for the next tick.
    void Queue(TTickAction action) { devices->Queue(action); }
};

} // namespace yr::test
