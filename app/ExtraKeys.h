#pragma once
// The direction keys a player adds in the settings, besides the usual ones: the keyboard the
// game reads reports an arrow key held while its added key is held, so the game's own key table
// takes it from there and every usual key keeps working.
#include "app/Settings.h"
#include "platform/Input.h"

#include <array>
#include <utility>

namespace yr::app {

class TExtraKeys final : public IKeyboard {
public:
    TExtraKeys(const IKeyboard& keyboard, const TSettings& settings);
    [[nodiscard]] bool IsKeyDown(std::uint32_t virtualKey) const override;
    [[nodiscard]] bool IsActive() const override { return keyboard_.IsActive(); }

private:
    const IKeyboard& keyboard_;
    std::array<std::pair<std::uint32_t, std::uint32_t>, 4> added_{}; // (added key, arrow), 0: none
};

} // namespace yr::app
