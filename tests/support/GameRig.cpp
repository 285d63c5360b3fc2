#include "support/GameRig.h"

#include "platform/Files.h"

namespace yr::test {

TForm1& GameRig::Create(std::uint64_t seed, std::string separator) {
    TFormServices services{display, keyboard, pointer, &text, errors, seed, std::move(separator)};
    // The game's data folder is the level folder the test works in.
    services.DataDir = GetCurrentDir();
    form = std::make_unique<TForm1>(std::move(services));
    form->FormCreate();
    return *form;
}

void GameRig::Tick(int n) {
    for (int i = 0; i < n; ++i) form->MainGameTimer.Fire();
}

} // namespace yr::test
