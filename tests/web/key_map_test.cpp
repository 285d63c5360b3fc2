// Browser key events to the game's virtual keys: the keypad by place whatever Num Lock does,
// letters by the layout, and every key of the game's table reachable from a keyboard.
#include "platform/Input.h"
#include "platform/web/KeyMap.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace yr::web {
namespace {

struct KeyCase {
    const char* Code;
    const char* Key;
    std::uint16_t Expected;
};

TEST(WebKeyMap, EventsMapToTheGamesVirtualKeys) {
    const KeyCase cases[] = {
        {"ArrowUp", "ArrowUp", vk::Up},
        {"ArrowLeft", "ArrowLeft", vk::Left},
        {"KeyW", "w", vk::W},
        {"KeyW", "W", vk::W},          // with Shift or Caps Lock
        {"KeyD", "d", vk::D},
        {"Numpad8", "8", vk::Numpad8},
        {"Numpad8", "ArrowUp", vk::Numpad8}, // Num Lock off: still the keypad's 8, not the arrow
        {"Numpad4", "ArrowLeft", vk::Numpad4},
        {"Numpad2", "2", vk::Numpad2},
        {"Numpad6", "ArrowRight", vk::Numpad6},
        {"Enter", "Enter", vk::Return},
        {"NumpadEnter", "Enter", vk::Return},
        {"Space", " ", vk::Space},
        {"F2", "F2", vk::F2},
        {"AltLeft", "Alt", 0x12},
        {"KeyW", "z", vk::Z},          // a French layout: the key where US has W writes Z
        {"KeyZ", "w", vk::W},
        {"KeyW", "\xD1\x86", vk::W},   // a Cyrillic layout: its letter is not one the game knows
        {"Digit1", "&", '1'},          // French digit row without Shift
        {"IntlBackslash", "<", 0},
        {"MetaLeft", "Meta", 0},
        {"", "Unidentified", 0},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(VirtualKeyFor(c.Code, c.Key), c.Expected) << c.Code << " / " << c.Key;
}

TEST(WebKeyMap, EveryKeyOfTheGamesTableComesFromSomeKey) {
    // What a US keyboard sends for each key that can reach the game.
    const std::vector<std::pair<std::string, std::string>> keyboard = [] {
        std::vector<std::pair<std::string, std::string>> keys;
        for (char c = 'a'; c <= 'z'; ++c)
            keys.emplace_back(std::string("Key") + static_cast<char>(c - 'a' + 'A'), std::string(1, c));
        for (char c = '0'; c <= '9'; ++c) {
            keys.emplace_back(std::string("Digit") + c, std::string(1, c));
            keys.emplace_back(std::string("Numpad") + c, std::string(1, c));
        }
        for (const char* named : {"ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "Enter", "F2"})
            keys.emplace_back(named, named);
        keys.emplace_back("Space", " ");
        return keys;
    }();
    std::set<std::uint32_t> reachable;
    for (const auto& [code, key] : keyboard) reachable.insert(VirtualKeyFor(code, key));

    for (const auto& keys : DefaultKeyAssigns()) {
        for (const std::uint32_t key : keys) {
            if (key != 0) {
                EXPECT_TRUE(reachable.contains(key)) << "virtual key 0x" << std::hex << key;
            }
        }
    }
}

} // namespace
} // namespace yr::web
