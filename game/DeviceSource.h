#pragma once
// The window's devices as a source of tick input: at the start of each tick the held keys
// become the four direction states through the game's own key table (and its rule that a window
// in the background reads no keys), the pointer's position is taken as it is, and the clicks
// and Alt+Enter queued since the tick before come along in the order they were queued.
#include "game/GameRunner.h"
#include "platform/Input.h"
#include "platform/Pointer.h"

#include <vector>

namespace yr {

class TDeviceSource final : public ITickSource {
public:
    // `gameInput` is the form's input component, whose key table and active-only rule apply.
    TDeviceSource(const IKeyboard& keyboard, const IPointer& pointer, const TDXInput& gameInput)
        : keyboard_(keyboard), pointer_(pointer), gameInput_(gameInput) {}

    // An action for the next tick that runs.
    void Queue(TTickAction action) { queued_.push_back(action); }
    // What is queued and not yet taken by a tick.
    [[nodiscard]] const std::vector<TTickAction>& Queued() const { return queued_; }

    [[nodiscard]] bool InputFor(std::int64_t tick, TTickInput& input) override;

private:
    const IKeyboard& keyboard_;
    const IPointer& pointer_;
    const TDXInput& gameInput_;
    std::vector<TTickAction> queued_;
};

} // namespace yr
