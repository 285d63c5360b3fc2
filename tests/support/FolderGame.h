#pragma once
// A whole game on null platform services, started in a folder of the test's choosing with a data
// folder of its own, whatever the process's working directory is.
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

    // Builds the form; FormCreate is left to the caller.
    TForm1& Build(const std::filesystem::path& startDir, const std::filesystem::path& dataDir, std::uint64_t seed) {
        TFormServices services{display, keyboard, pointer, &text, errors, seed, ","};
        services.StartDir = startDir.string();
        services.DataDir = dataDir.string();
        form = std::make_unique<TForm1>(std::move(services));
        return *form;
    }
    TForm1& Create(const std::filesystem::path& startDir, const std::filesystem::path& dataDir, std::uint64_t seed) {
        Build(startDir, dataDir, seed).FormCreate();
        return *form;
    }
    // One timer tick the way the message loop runs it (only while the timer is enabled).
    void Tick() { form->MainGameTimer.Fire(); }
};

} // namespace yr::test
