#include "support/GameRig.h"

#include "platform/Files.h"

namespace yr::test {

TForm1& GameRig::Create(std::uint64_t seed, std::string separator) {
    // The game's data folder is the level folder the test works in.
    Build({}, GetCurrentDir(), seed, std::move(separator)).FormCreate();
    return *form;
}

TForm1& GameRig::Build(const std::filesystem::path& startDir, const std::filesystem::path& dataDir,
                       std::uint64_t seed, std::string separator) {
    devices.reset();
    runner.reset();
    TFormServices services{display, &text, errors, seed, std::move(separator)};
    services.StartDir = startDir.string();
    services.DataDir = dataDir.string();
    form = std::make_unique<TForm1>(std::move(services));
    runner = std::make_unique<TGameRunner>(*form);
    devices = std::make_unique<TDeviceSource>(keyboard, pointer, form->DXInput1);
    return *form;
}

TForm1& GameRig::Create(const std::filesystem::path& startDir, const std::filesystem::path& dataDir,
                        std::uint64_t seed) {
    Build(startDir, dataDir, seed).FormCreate();
    return *form;
}

void GameRig::Tick(int n) {
    for (int i = 0; i < n; ++i) (void)runner->Tick(*devices);
}

} // namespace yr::test
