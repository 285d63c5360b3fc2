// The window's devices as tick input: held keys become direction states through the form's own
// key table and its rule for a window in the background, the pointer comes as it is, and the
// queued clicks and Alt+Enter come once, in order.
#include "game/DeviceSource.h"
#include "platform/NullPlatform.h"

#include <gtest/gtest.h>

#include <bit>
#include <set>

namespace yr {
namespace {

// Feeds keys, pointer and queued actions through a device source and checks the tick input that
// comes out. The source is built over the other three members and sees later changes to them, so
// tests alter the devices and simply read again. They must stay declared before it, as members are
// built in that order. Read starts from an empty input, so nothing carries over between reads.
struct Devices {
    TestKeyboard keyboard;
    TestPointer pointer;
    TDXInput gameInput;
    TDeviceSource source{keyboard, pointer, gameInput};

    TTickInput Read(std::int64_t tick = 1) {
        TTickInput input;
        EXPECT_TRUE(source.InputFor(tick, input));
        return input;
    }
};

TEST(DeviceSource, HeldKeysBecomeDirectionsThroughTheKeyTable) {
    struct Case {
        std::set<std::uint32_t> held;
        TDirections directions;
    };
    const Case cases[] = {
        {{vk::W}, dbUp},           {{vk::Up}, dbUp},          {{vk::Numpad8}, dbUp},
        {{vk::S}, dbDown},         {{vk::Down}, dbDown},      {{vk::Numpad2}, dbDown},
        {{vk::A}, dbLeft},         {{vk::Left}, dbLeft},      {{vk::Numpad4}, dbLeft},
        {{vk::D}, dbRight},        {{vk::Right}, dbRight},    {{vk::Numpad6}, dbRight},
        {{vk::W, vk::Numpad6}, dbUp | dbRight},
        {{vk::Up, vk::Down, vk::A, vk::Right}, dbUp | dbDown | dbLeft | dbRight},
        // Keys the table binds to states the game never reads, and a key bound to nothing.
        {{vk::Z, vk::Space, vk::X, vk::Return, vk::F2}, 0},
        {{0x42}, 0},
        {{}, 0},
    };
    // Shared by all rows: the held set is replaced whole, so a direction that stuck from an
    // earlier row would show in the empty ones.
    Devices d;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "directions " << int(c.directions));
        d.keyboard.held = c.held;
        EXPECT_EQ(d.Read().Directions, c.directions);
    }
}

TEST(DeviceSource, FollowsTheFormsKeyTableAndItsRuleForAWindowInTheBackground) {
    Devices d;
    d.keyboard.held = {vk::W, vk::Space};
    d.keyboard.active = false;
    EXPECT_EQ(d.Read().Directions, 0) << "a window in the background reads no keys";
    // Lifts the rule while the window is still in the background: W now counts, and Space adds
    // nothing yet.
    d.gameInput.ActiveOnly = false;
    EXPECT_EQ(d.Read().Directions, dbUp);
    d.keyboard.active = true;
    // Replaces all three keys of the row. W and Space are both held for the next check, so only
    // the one after it, with W alone, proves that W was dropped.
    d.gameInput.Assigns[isUp] = {vk::Space, 0, 0};
    EXPECT_EQ(d.Read().Directions, dbUp) << "Space now steers up";
    d.keyboard.held = {vk::W};
    EXPECT_EQ(d.Read().Directions, 0) << "and W no longer does";
}

TEST(DeviceSource, ThePointerComesAsItIsAndQueuedActionsComeOnceInOrder) {
    Devices d;
    // Left of the window's origin, to show that the position is not clamped.
    d.pointer.pos = TPoint{-20, 500};
    d.source.Queue(TTickAction::Click);
    d.source.Queue(TTickAction::AltEnter);
    d.source.Queue(TTickAction::Click);
    EXPECT_EQ(d.source.Queued().size(), 3u);
    const TTickInput first = d.Read(1);
    EXPECT_EQ(first.Pointer, (TPoint{-20, 500}));
    EXPECT_EQ(first.Actions, (std::vector<TTickAction>{TTickAction::Click, TTickAction::AltEnter, TTickAction::Click}));
    EXPECT_TRUE(d.source.Queued().empty());
    EXPECT_TRUE(d.Read(2).Actions.empty());
}

TEST(TickInput, DirectionsAndInputStatesTurnIntoEachOther) {
    for (unsigned bits = 0; bits < 16; ++bits) {
        const auto directions = static_cast<TDirections>(bits);
        const TDXInputStates states = StatesOf(directions);
        EXPECT_EQ(states.test(isUp), (bits & dbUp) != 0);
        EXPECT_EQ(states.test(isDown), (bits & dbDown) != 0);
        EXPECT_EQ(states.test(isLeft), (bits & dbLeft) != 0);
        EXPECT_EQ(states.test(isRight), (bits & dbRight) != 0);
        // Catches extra states beyond the four tested above: bits 5 must set exactly two.
        EXPECT_EQ(states.count(), static_cast<std::size_t>(std::popcount(bits)));
        EXPECT_EQ(DirectionsOf(states), directions);
    }
    // The way back loses information: button 1 and state 12 are dropped, and only right survives.
    TDXInputStates buttons;
    buttons.set(isButton1);
    buttons.set(12);
    buttons.set(isRight);
    EXPECT_EQ(DirectionsOf(buttons), dbRight) << "only the four directions are tick input";
}

} // namespace
} // namespace yr
