#include "platform/web/KeyMap.h"

#include "platform/Input.h"

#include <algorithm>
#include <array>

namespace yr::web {
namespace {

struct TCodeEntry {
    std::string_view Code;
    std::uint16_t VirtualKey;
};

// Keys identified by position. Both Enter keys are Return, as the game only knows one; the
// keypad digits keep their codes whatever Num Lock makes of their `key`.
constexpr std::array kByCode{
    TCodeEntry{"Backspace", 0x08},     TCodeEntry{"Tab", 0x09},
    TCodeEntry{"Enter", vk::Return},   TCodeEntry{"NumpadEnter", vk::Return},
    TCodeEntry{"ShiftLeft", 0x10},     TCodeEntry{"ShiftRight", 0x10},
    TCodeEntry{"ControlLeft", 0x11},   TCodeEntry{"ControlRight", 0x11},
    TCodeEntry{"AltLeft", 0x12},       TCodeEntry{"AltRight", 0x12},
    TCodeEntry{"Pause", 0x13},         TCodeEntry{"CapsLock", 0x14},
    TCodeEntry{"Escape", 0x1B},        TCodeEntry{"Space", vk::Space},
    TCodeEntry{"PageUp", 0x21},        TCodeEntry{"PageDown", 0x22},
    TCodeEntry{"End", 0x23},           TCodeEntry{"Home", 0x24},
    TCodeEntry{"ArrowLeft", vk::Left}, TCodeEntry{"ArrowUp", vk::Up},
    TCodeEntry{"ArrowRight", vk::Right}, TCodeEntry{"ArrowDown", vk::Down},
    TCodeEntry{"Insert", 0x2D},        TCodeEntry{"Delete", 0x2E},
    TCodeEntry{"Numpad0", 0x60},       TCodeEntry{"Numpad1", 0x61},
    TCodeEntry{"Numpad2", vk::Numpad2}, TCodeEntry{"Numpad3", 0x63},
    TCodeEntry{"Numpad4", vk::Numpad4}, TCodeEntry{"Numpad5", 0x65},
    TCodeEntry{"Numpad6", vk::Numpad6}, TCodeEntry{"Numpad7", 0x67},
    TCodeEntry{"Numpad8", vk::Numpad8}, TCodeEntry{"Numpad9", 0x69},
    TCodeEntry{"NumpadMultiply", 0x6A}, TCodeEntry{"NumpadAdd", 0x6B},
    TCodeEntry{"NumpadSubtract", 0x6D}, TCodeEntry{"NumpadDecimal", 0x6E},
    TCodeEntry{"NumpadDivide", 0x6F},  TCodeEntry{"F1", 0x70},
    TCodeEntry{"F2", vk::F2},          TCodeEntry{"F3", 0x72},
    TCodeEntry{"F4", 0x73},            TCodeEntry{"F5", 0x74},
    TCodeEntry{"F6", 0x75},            TCodeEntry{"F7", 0x76},
    TCodeEntry{"F8", 0x77},            TCodeEntry{"F9", 0x78},
    TCodeEntry{"F10", 0x79},           TCodeEntry{"F11", 0x7A},
    TCodeEntry{"F12", 0x7B},
};

// The letter or digit a one-character text stands for, upper case; 0 for anything else.
std::uint16_t LetterOrDigit(std::string_view text) {
    if (text.size() != 1) return 0;
    const char c = text[0];
    if (c >= 'a' && c <= 'z') return static_cast<std::uint16_t>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<std::uint16_t>(c);
    return 0;
}

// "KeyQ" and "Digit7" name the letter and digit keys by their place on a US keyboard.
std::uint16_t UsPosition(std::string_view code) {
    if (code.size() == 4 && code.starts_with("Key")) return LetterOrDigit(code.substr(3));
    if (code.size() == 6 && code.starts_with("Digit")) return LetterOrDigit(code.substr(5));
    return 0;
}

} // namespace

std::uint16_t VirtualKeyFor(std::string_view code, std::string_view key) {
    const auto* byCode =
        std::find_if(kByCode.begin(), kByCode.end(), [code](const TCodeEntry& e) { return e.Code == code; });
    if (byCode != kByCode.end()) return byCode->VirtualKey;
    // Letters and digits as the layout writes them; where it writes something else on such a key
    // (another alphabet, a symbol on the digit row), the key's US place decides, as SDL does.
    if (const std::uint16_t typed = LetterOrDigit(key); typed != 0) return typed;
    return UsPosition(code);
}

} // namespace yr::web
