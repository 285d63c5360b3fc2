#include "platform/sdl/KeyMap.h"

#include "platform/Input.h"

#include <algorithm>

namespace yr::sdl {
namespace {

struct TScanEntry {
    SDL_Scancode Scancode;
    std::uint16_t VirtualKey;
};

// Keys identified by where they sit. Both Enter keys are Return, as the game only knows one.
// The keypad digits are listed by position: SDL gives the same scan code whether Num Lock
// turns them into digits or into arrows.
constexpr std::array kByScancode{
    TScanEntry{SDL_SCANCODE_BACKSPACE, 0x08},  TScanEntry{SDL_SCANCODE_TAB, 0x09},
    TScanEntry{SDL_SCANCODE_RETURN, vk::Return}, TScanEntry{SDL_SCANCODE_KP_ENTER, vk::Return},
    TScanEntry{SDL_SCANCODE_LSHIFT, 0x10},     TScanEntry{SDL_SCANCODE_RSHIFT, 0x10},
    TScanEntry{SDL_SCANCODE_LCTRL, 0x11},      TScanEntry{SDL_SCANCODE_RCTRL, 0x11},
    TScanEntry{SDL_SCANCODE_LALT, 0x12},       TScanEntry{SDL_SCANCODE_RALT, 0x12},
    TScanEntry{SDL_SCANCODE_PAUSE, 0x13},      TScanEntry{SDL_SCANCODE_CAPSLOCK, 0x14},
    TScanEntry{SDL_SCANCODE_ESCAPE, 0x1B},     TScanEntry{SDL_SCANCODE_SPACE, vk::Space},
    TScanEntry{SDL_SCANCODE_PAGEUP, 0x21},     TScanEntry{SDL_SCANCODE_PAGEDOWN, 0x22},
    TScanEntry{SDL_SCANCODE_END, 0x23},        TScanEntry{SDL_SCANCODE_HOME, 0x24},
    TScanEntry{SDL_SCANCODE_LEFT, vk::Left},   TScanEntry{SDL_SCANCODE_UP, vk::Up},
    TScanEntry{SDL_SCANCODE_RIGHT, vk::Right}, TScanEntry{SDL_SCANCODE_DOWN, vk::Down},
    TScanEntry{SDL_SCANCODE_INSERT, 0x2D},     TScanEntry{SDL_SCANCODE_DELETE, 0x2E},
    TScanEntry{SDL_SCANCODE_KP_0, 0x60},       TScanEntry{SDL_SCANCODE_KP_1, 0x61},
    TScanEntry{SDL_SCANCODE_KP_2, vk::Numpad2}, TScanEntry{SDL_SCANCODE_KP_3, 0x63},
    TScanEntry{SDL_SCANCODE_KP_4, vk::Numpad4}, TScanEntry{SDL_SCANCODE_KP_5, 0x65},
    TScanEntry{SDL_SCANCODE_KP_6, vk::Numpad6}, TScanEntry{SDL_SCANCODE_KP_7, 0x67},
    TScanEntry{SDL_SCANCODE_KP_8, vk::Numpad8}, TScanEntry{SDL_SCANCODE_KP_9, 0x69},
    TScanEntry{SDL_SCANCODE_KP_MULTIPLY, 0x6A}, TScanEntry{SDL_SCANCODE_KP_PLUS, 0x6B},
    TScanEntry{SDL_SCANCODE_KP_MINUS, 0x6D},   TScanEntry{SDL_SCANCODE_KP_PERIOD, 0x6E},
    TScanEntry{SDL_SCANCODE_KP_DIVIDE, 0x6F},  TScanEntry{SDL_SCANCODE_F1, 0x70},
    TScanEntry{SDL_SCANCODE_F2, vk::F2},       TScanEntry{SDL_SCANCODE_F3, 0x72},
    TScanEntry{SDL_SCANCODE_F4, 0x73},         TScanEntry{SDL_SCANCODE_F5, 0x74},
    TScanEntry{SDL_SCANCODE_F6, 0x75},         TScanEntry{SDL_SCANCODE_F7, 0x76},
    TScanEntry{SDL_SCANCODE_F8, 0x77},         TScanEntry{SDL_SCANCODE_F9, 0x78},
    TScanEntry{SDL_SCANCODE_F10, 0x79},        TScanEntry{SDL_SCANCODE_F11, 0x7A},
    TScanEntry{SDL_SCANCODE_F12, 0x7B},
};

constexpr bool IsLetterOrDigitCode(std::uint32_t virtualKey) {
    return (virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9');
}

SDL_Scancode UsPosition(std::uint32_t letterOrDigit) {
    if (letterOrDigit >= 'A') return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (letterOrDigit - 'A'));
    if (letterOrDigit == '0') return SDL_SCANCODE_0;
    return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (letterOrDigit - '1'));
}

} // namespace

std::uint16_t VirtualKeyFor(SDL_Keycode key, SDL_Scancode scancode) {
    // Keypad and the named keys first: on the keypad the key code changes with Num Lock, the
    // position does not.
    const auto* byScan = std::find_if(kByScancode.begin(), kByScancode.end(),
                                      [scancode](const TScanEntry& e) { return e.Scancode == scancode; });
    if (byScan != kByScancode.end()) return byScan->VirtualKey;
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<std::uint16_t>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<std::uint16_t>('0' + (key - SDLK_0));
    return 0;
}

TScancodes ScancodesFor(std::uint32_t virtualKey) {
    TScancodes result;
    if (IsLetterOrDigitCode(virtualKey)) {
        // Letters and digits follow the layout, as the key events do.
        const SDL_Keycode key = virtualKey >= 'A' ? static_cast<SDL_Keycode>(SDLK_a + (virtualKey - 'A'))
                                                  : static_cast<SDL_Keycode>(SDLK_0 + (virtualKey - '0'));
        result.Codes[0] = SDL_GetScancodeFromKey(key);
        // Before the video subsystem has loaded a keymap SDL knows no layout; the keys then sit
        // where a US keyboard has them.
        if (result.Codes[0] == SDL_SCANCODE_UNKNOWN) result.Codes[0] = UsPosition(virtualKey);
        return result;
    }
    std::size_t n = 0;
    for (const TScanEntry& e : kByScancode) {
        if (e.VirtualKey == virtualKey && n < result.Codes.size()) result.Codes[n++] = e.Scancode;
    }
    return result;
}

TShiftState ShiftFromModifiers(std::uint16_t modifiers) {
    return TShiftState{(modifiers & KMOD_ALT) != 0, (modifiers & KMOD_CTRL) != 0, (modifiers & KMOD_SHIFT) != 0};
}

} // namespace yr::sdl
