#include "support/GameRig.h"

namespace yr::test {

TForm1& GameRig::Create(std::uint64_t seed, std::string separator) {
    devices.reset();
    runner.reset();
    form = std::make_unique<TForm1>(TFormServices{display, &text, errors, seed, std::move(separator)});
    runner = std::make_unique<TGameRunner>(*form);
    devices = std::make_unique<TDeviceSource>(keyboard, pointer, form->DXInput1);
    form->FormCreate();
    return *form;
}

void GameRig::Tick(int n) {
    for (int i = 0; i < n; ++i) (void)runner->Tick(*devices);
}

} // namespace yr::test
