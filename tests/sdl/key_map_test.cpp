// SDL keys to the game's virtual-key codes and back.
#include "platform/Input.h"
#include "platform/sdl/KeyMap.h"

#include <gtest/gtest.h>

namespace yr::sdl {
namespace {

// Checks, with no window or event loop, the lookups that turn SDL's view of a key into the game's
// and back. VirtualKeyFor takes a key code and a scancode together, ScancodesFor goes from a game
// code to at most two scancodes, and ShiftFromModifiers reduces a modifier mask to three flags.
// Tables of cases pin each one separately, then a walk over the scancodes ties the first two to
// each other. The tests share no state, so their order does not matter.
struct KeyCase {
    const char* Name;
    SDL_Keycode Key;
    SDL_Scancode Scancode;
    // 0 means the game has no code for the key.
    std::uint16_t Expected;
};

// Neither input is enough alone. SDLK_DOWN must give vk::Down at SDL_SCANCODE_DOWN but vk::Numpad2
// at SDL_SCANCODE_KP_2, so the keypad goes by position, while SDLK_a must give vk::A even at
// SDL_SCANCODE_Q.
TEST(VirtualKeyFor, MapsTheKeysTheGameUses) {
    const KeyCase cases[] = {
        {"Return", SDLK_RETURN, SDL_SCANCODE_RETURN, vk::Return},
        {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, vk::Return},
        {"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, vk::Space},
        {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, vk::Left},
        {"Up", SDLK_UP, SDL_SCANCODE_UP, vk::Up},
        {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, vk::Right},
        {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, vk::Down},
        {"A", SDLK_a, SDL_SCANCODE_A, vk::A},
        {"D", SDLK_d, SDL_SCANCODE_D, vk::D},
        {"S", SDLK_s, SDL_SCANCODE_S, vk::S},
        {"W", SDLK_w, SDL_SCANCODE_W, vk::W},
        {"X", SDLK_x, SDL_SCANCODE_X, vk::X},
        {"Z", SDLK_z, SDL_SCANCODE_Z, vk::Z},
        // A French layout puts A where a US keyboard has Q: the letter decides.
        {"A on an AZERTY keyboard", SDLK_a, SDL_SCANCODE_Q, vk::A},
        {"digit 7", SDLK_7, SDL_SCANCODE_7, 0x37},
        {"F2", SDLK_F2, SDL_SCANCODE_F2, vk::F2},
        {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0x1B},
        // The keypad with Num Lock on reports digits...
        {"keypad 2, Num Lock on", SDLK_KP_2, SDL_SCANCODE_KP_2, vk::Numpad2},
        {"keypad 4, Num Lock on", SDLK_KP_4, SDL_SCANCODE_KP_4, vk::Numpad4},
        {"keypad 6, Num Lock on", SDLK_KP_6, SDL_SCANCODE_KP_6, vk::Numpad6},
        {"keypad 8, Num Lock on", SDLK_KP_8, SDL_SCANCODE_KP_8, vk::Numpad8},
        // ...and with it off the key codes change (X11 gives arrows) but the position does not.
        {"keypad 2, Num Lock off", SDLK_DOWN, SDL_SCANCODE_KP_2, vk::Numpad2},
        {"keypad 4, Num Lock off", SDLK_LEFT, SDL_SCANCODE_KP_4, vk::Numpad4},
        {"keypad 6, Num Lock off", SDLK_RIGHT, SDL_SCANCODE_KP_6, vk::Numpad6},
        {"keypad 8, Num Lock off", SDLK_UP, SDL_SCANCODE_KP_8, vk::Numpad8},
        {"keypad 2 reported as KP_2 without Num Lock", SDLK_KP_2, SDL_SCANCODE_KP_2, vk::Numpad2},
        {"a key the game has no code for", SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, 0},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(VirtualKeyFor(c.Key, c.Scancode), c.Expected) << c.Name;
}

TEST(ScancodesFor, FindsEveryPhysicalKeyOfACode) {
    struct Case {
        std::uint32_t VirtualKey;
        // SDL_SCANCODE_UNKNOWN fills a slot with no key: Second for a code with a single key, both
        // for a code with none, such as 0xFF.
        SDL_Scancode First, Second;
    };
    const Case cases[] = {
        {vk::Return, SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER},
        {vk::Numpad8, SDL_SCANCODE_KP_8, SDL_SCANCODE_UNKNOWN},
        {vk::Left, SDL_SCANCODE_LEFT, SDL_SCANCODE_UNKNOWN},
        {vk::W, SDL_SCANCODE_W, SDL_SCANCODE_UNKNOWN},
        {'0', SDL_SCANCODE_0, SDL_SCANCODE_UNKNOWN},
        {'1', SDL_SCANCODE_1, SDL_SCANCODE_UNKNOWN},
        {0x12, SDL_SCANCODE_LALT, SDL_SCANCODE_RALT},
        {0xFF, SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_UNKNOWN},
    };
    for (const Case& c : cases) {
        const TScancodes codes = ScancodesFor(c.VirtualKey);
        // Slots are compared in order, so for vk::Return the main key must come before the
        // keypad's Enter.
        EXPECT_EQ(codes.Codes[0], c.First) << c.VirtualKey;
        EXPECT_EQ(codes.Codes[1], c.Second) << c.VirtualKey;
    }
}

TEST(ScancodesFor, AgreesWithVirtualKeyForOnEveryMappedKey) {
    // The keyboard state and the key events must name the same keys.
    for (int code = SDL_SCANCODE_A; code < SDL_NUM_SCANCODES; ++code) {
        const auto scancode = static_cast<SDL_Scancode>(code);
        const std::uint16_t key = VirtualKeyFor(SDL_GetKeyFromScancode(scancode), scancode);
        // Code 0 has nothing to look up. Letters and digits are skipped because their codes follow
        // the keyboard layout rather than the position.
        if (key == 0 || (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) continue;
        const TScancodes back = ScancodesFor(key);
        // Either slot will do: SDL_SCANCODE_KP_ENTER gives vk::Return, which leads back to it only
        // through the second slot.
        EXPECT_TRUE(back.Codes[0] == scancode || back.Codes[1] == scancode) << SDL_GetScancodeName(scancode);
    }
}

TEST(ShiftFromModifiers, EitherKeyOfAPairCounts) {
    struct Case {
        std::uint16_t Modifiers;
        TShiftState Expected;
    };
    // Alt is the first flag. KMOD_RALT | KMOD_NUM must still give Alt alone, so lock bits have to
    // be masked out rather than the whole mask compared.
    const Case cases[] = {
        {KMOD_NONE, {false, false, false}},
        {KMOD_LALT, {true, false, false}},
        {KMOD_RALT, {true, false, false}},
        {KMOD_LCTRL | KMOD_RSHIFT, {false, true, true}},
        {KMOD_NUM | KMOD_CAPS, {false, false, false}},
        {KMOD_RALT | KMOD_NUM, {true, false, false}},
    };
    for (const Case& c : cases) {
        const TShiftState s = ShiftFromModifiers(c.Modifiers);
        // Each flag has its own check, so a failure shows which one is wrong; the number printed
        // is the raw mask.
        EXPECT_EQ(s.Alt, c.Expected.Alt) << c.Modifiers;
        EXPECT_EQ(s.Ctrl, c.Expected.Ctrl) << c.Modifiers;
        EXPECT_EQ(s.Shift, c.Expected.Shift) << c.Modifiers;
    }
}

} // namespace
} // namespace yr::sdl
