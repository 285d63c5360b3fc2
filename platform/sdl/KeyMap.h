#pragma once
// Translation between SDL keys and the virtual-key codes of the game's key table. Keys that
// carry a character the layout decides (letters, digits) go by key code; everything else goes
// by scan code, so the keypad reads the same with Num Lock on or off.
#include "platform/FormEvents.h"

#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace yr::sdl {

// The virtual-key code for a key event, or 0 when the game has no code for that key.
[[nodiscard]] std::uint16_t VirtualKeyFor(SDL_Keycode key, SDL_Scancode scancode);

// The physical keys that produce `virtualKey` on the current layout (at most two, the rest
// SDL_SCANCODE_UNKNOWN).
struct TScancodes {
    std::array<SDL_Scancode, 2> Codes{SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_UNKNOWN};
};
[[nodiscard]] TScancodes ScancodesFor(std::uint32_t virtualKey);

// Shift, Ctrl and Alt from an event's modifiers; either key of a pair counts.
[[nodiscard]] TShiftState ShiftFromModifiers(std::uint16_t modifiers);

} // namespace yr::sdl
