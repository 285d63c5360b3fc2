#pragma once
// Translation from a browser key event to the virtual-key codes of the game's key table. An
// event names the physical key (`code`, "KeyW", "Numpad8") and the character the keyboard layout
// gives it (`key`, "w", "8" or "ArrowUp"). As on the desktop, letters and digits follow the
// layout, and every other key goes by where it sits, so the keypad reads the same with Num Lock
// on or off.
#include <cstdint>
#include <string_view>

namespace yr::web {

// The virtual-key code for a key event, or 0 when the game has no code for that key.
[[nodiscard]] std::uint16_t VirtualKeyFor(std::string_view code, std::string_view key);

} // namespace yr::web
