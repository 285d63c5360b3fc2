// The key table: every assigned key turns on its state, and only while the game has the focus.
#include "platform/Input.h"
#include "platform/NullPlatform.h"

#include <gtest/gtest.h>

namespace yr {
namespace {

TEST(ReadKeyStates, EveryAssignedKeyTurnsOnItsState) {
    struct Case {
        std::uint32_t key;
        std::size_t state;
    };
    // Several keys share one state, for example W, Up and Numpad8 all give isUp, so the table
    // lists keys rather than states.
    const Case cases[] = {{vk::W, isUp},          {vk::Up, isUp},       {vk::Numpad8, isUp},  {vk::S, isDown},
                          {vk::Down, isDown},     {vk::Numpad2, isDown}, {vk::A, isLeft},     {vk::Left, isLeft},
                          {vk::Numpad4, isLeft},  {vk::D, isRight},     {vk::Right, isRight}, {vk::Numpad6, isRight},
                          {vk::Z, isButton1},     {vk::Space, isButton1}, {vk::X, 5},         {vk::Return, 5},
                          {vk::F2, 12}};
    TestKeyboard keyboard;
    const TKeyAssigns assigns = DefaultKeyAssigns();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Assigning the list drops the previous key, so exactly one key is held in each round.
        keyboard.held = {c.key};
        const TDXInputStates states = ReadKeyStates(keyboard, assigns, true);
        // Checking the count as well as the bit catches a key that also turns on some other state.
        EXPECT_EQ(states.count(), 1u);
        EXPECT_TRUE(states.test(c.state));
    }
    keyboard.held = {0x42}; // B is bound to nothing
    EXPECT_TRUE(ReadKeyStates(keyboard, assigns, true).none());
}

TEST(ReadKeyStates, ReadsNothingWhileTheWindowLacksFocus) {
    TestKeyboard keyboard;
    keyboard.held = {vk::W, vk::D};
    keyboard.active = false;
    // With true as the last argument, an inactive keyboard reads as nothing even though W and D
    // are held. Passing false below skips the focus check, and the same held keys come through.
    EXPECT_TRUE(ReadKeyStates(keyboard, DefaultKeyAssigns(), true).none());
    const TDXInputStates states = ReadKeyStates(keyboard, DefaultKeyAssigns(), false);
    EXPECT_TRUE(states.test(isUp));
    EXPECT_TRUE(states.test(isRight));
}

TEST(DXInput, UpdateTakesTheStatesOfTheTickAndNothingElse) {
    // The states come from the tick's input, whatever the keyboard holds meanwhile.
    TDXInput input;
    TDXInputStates tick;
    tick.set(isLeft);
    tick.set(isButton1);
    input.Update();
    EXPECT_TRUE(input.States.none());
    input.Feed(tick);
    EXPECT_TRUE(input.States.none()) << "fed states wait for Update";
    input.Update();
    EXPECT_EQ(input.States, tick);
    // An empty set must replace the previous one. If Update merged states instead, isLeft and
    // isButton1 would stay on after the keys were released.
    input.Feed(TDXInputStates{});
    input.Update();
    EXPECT_TRUE(input.States.none());
}

} // namespace
} // namespace yr
