// The steering keys reach the four direction states, and only while the game has the focus.
#include "platform/Input.h"
#include "platform/NullPlatform.h"

#include <gtest/gtest.h>

namespace yr {
namespace {

TEST(DXInput, EveryAssignedKeyTurnsOnItsState) {
    struct Case {
        std::uint32_t key;
        std::size_t state;
    };
    const Case cases[] = {{vk::W, isUp},          {vk::Up, isUp},       {vk::Numpad8, isUp},  {vk::S, isDown},
                          {vk::Down, isDown},     {vk::Numpad2, isDown}, {vk::A, isLeft},     {vk::Left, isLeft},
                          {vk::Numpad4, isLeft},  {vk::D, isRight},     {vk::Right, isRight}, {vk::Numpad6, isRight},
                          {vk::Z, isButton1},     {vk::Space, isButton1}, {vk::X, 5},         {vk::Return, 5},
                          {vk::F2, 12}};
    TestKeyboard keyboard;
    TDXInput input(keyboard);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        keyboard.held = {c.key};
        input.Update();
        EXPECT_EQ(input.States.count(), 1u);
        EXPECT_TRUE(input.States.test(c.state));
    }
    keyboard.held = {0x42}; // B is bound to nothing
    input.Update();
    EXPECT_TRUE(input.States.none());
}

TEST(DXInput, ReadsNothingWhileTheWindowLacksFocus) {
    TestKeyboard keyboard;
    TDXInput input(keyboard);
    keyboard.held = {vk::W, vk::D};
    keyboard.active = false;
    input.Update();
    EXPECT_TRUE(input.States.none());
    input.ActiveOnly = false;
    input.Update();
    EXPECT_TRUE(input.States.test(isUp));
    EXPECT_TRUE(input.States.test(isRight));
}

} // namespace
} // namespace yr
