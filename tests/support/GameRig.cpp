#include "support/GameRig.h"

namespace yr::test {

TForm1& GameRig::Create(std::uint64_t seed, std::string separator) {
    form = std::make_unique<TForm1>(
        TFormServices{display, keyboard, pointer, &text, errors, seed, std::move(separator)});
    form->FormCreate();
    return *form;
}

void GameRig::Tick(int n) {
    for (int i = 0; i < n; ++i) form->MainGameTimer.Fire();
}

} // namespace yr::test
