#pragma once
// The keyboard and pointer the game reads when its input comes from data (a script, a replay,
// or the snapshot a recording takes at the start of each tick) rather than straight from the
// devices. The game reads nothing else of them, so a tick is repeatable from these values.
#include "app/InputEvents.h"
#include "platform/Input.h"
#include "platform/Pointer.h"

namespace yr::app {

class TFedKeyboard final : public IKeyboard {
public:
    // A key is down when it steers a held direction in `Assigns`.
    [[nodiscard]] bool IsKeyDown(std::uint32_t virtualKey) const override;
    // The directions already say what an inactive window would have given: none.
    [[nodiscard]] bool IsActive() const override { return true; }

    TDirections Held = 0;
    TKeyAssigns Assigns = DefaultKeyAssigns(); // the game's key table
};

class TFedPointer final : public IPointer {
public:
    [[nodiscard]] TPoint ClientPos() const override { return Pos; }
    TPoint Pos{};
};

// The inputs of one tick as the game would read them from the devices: the direction states
// through a copy of the game's own input component (so its key table and its rule of reading
// nothing while the window is inactive both apply), and the pointer.
struct TTickInput {
    TDirections Keys = 0;
    TPoint Mouse{};
};
[[nodiscard]] TTickInput SnapshotDevices(const IKeyboard& keyboard, const IPointer& pointer,
                                         const TDXInput& gameInput);

} // namespace yr::app
