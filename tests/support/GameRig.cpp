#include "support/GameRig.h"

#include "platform/Files.h"

namespace yr::test {

TForm1& GameRig::Create(std::uint64_t seed, std::string separator) {
    devices.reset();
    runner.reset();
    TFormServices services{display, &text, errors, seed, std::move(separator)};
    // The game's data folder is the level folder the test works in.
    services.DataDir = GetCurrentDir();
    form = std::make_unique<TForm1>(std::move(services));
    runner = std::make_unique<TGameRunner>(*form);
    devices = std::make_unique<TDeviceSource>(keyboard, pointer, form->DXInput1);
    form->FormCreate();
    return *form;
}

void GameRig::Tick(int n) {
    for (int i = 0; i < n; ++i) (void)runner->Tick(*devices);
}

} // namespace yr::test
