/*
 * Supplies the default key table and turns held keys into a set of input states, testing each
 * state's keys in turn.
 */
#include "platform/Input.h"

namespace yr {

TKeyAssigns DefaultKeyAssigns() {
    TKeyAssigns a{};
    a[isUp] = {vk::W, vk::Up, vk::Numpad8};
    a[isDown] = {vk::S, vk::Down, vk::Numpad2};
    a[isLeft] = {vk::A, vk::Left, vk::Numpad4};
    a[isRight] = {vk::D, vk::Right, vk::Numpad6};
    a[isButton1] = {vk::Z, vk::Space, 0};
    a[isButton1 + 1] = {vk::X, vk::Return, 0};
    a[isButton1 + 8] = {vk::F2, 0, 0};
    return a;
}

TDXInputStates ReadKeyStates(const IKeyboard& keyboard, const TKeyAssigns& assigns, bool activeOnly) {
    TDXInputStates states;
    // An inactive window gives an empty set, the same as no key held.
    if (activeOnly && !keyboard.IsActive()) return states;
    for (std::size_t state = 0; state < kInputStateCount; ++state) {
        for (const std::uint32_t key : assigns[state]) {
            if (key != 0 && keyboard.IsKeyDown(key)) {
                states.set(state);
                // One held key is enough: with W down, Up and Numpad8 are not asked about for
                // isUp.
                break;
            }
        }
    }
    return states;
}

} // namespace yr
