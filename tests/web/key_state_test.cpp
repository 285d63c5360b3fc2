// The held keys: released by place, whatever the key meant when it went down, and all of them
// when the focus goes.
#include "platform/Input.h"
#include "platform/web/KeyState.h"

#include <gtest/gtest.h>

namespace yr::web {
namespace {

TEST(WebKeyState, AKeyIsDownFromItsPressToItsRelease) {
    TKeyState keys;
    keys.Press("ArrowUp", vk::Up);
    keys.Press("ArrowUp", vk::Up); // the key repeats
    EXPECT_TRUE(keys.IsDown(vk::Up));
    EXPECT_FALSE(keys.IsDown(vk::Down));
    keys.Release("ArrowUp");
    EXPECT_FALSE(keys.IsDown(vk::Up));
    EXPECT_TRUE(keys.Empty());
}

TEST(WebKeyState, TheReleaseGoesByPlaceEvenWhenTheMeaningChanged) {
    // Num Lock switched while the keypad's 8 was held: its key-up says ArrowUp, its place is
    // the same.
    TKeyState keys;
    keys.Press("Numpad8", vk::Numpad8);
    keys.Release("Numpad8");
    EXPECT_FALSE(keys.IsDown(vk::Numpad8));
}

TEST(WebKeyState, TwoKeysWithOneMeaningStayDownUntilBothAreUp) {
    TKeyState keys;
    keys.Press("Enter", vk::Return);
    keys.Press("NumpadEnter", vk::Return);
    keys.Release("Enter");
    EXPECT_TRUE(keys.IsDown(vk::Return));
    keys.Release("NumpadEnter");
    EXPECT_FALSE(keys.IsDown(vk::Return));
}

TEST(WebKeyState, LosingTheFocusReleasesEverything) {
    TKeyState keys;
    keys.Press("KeyW", vk::W);
    keys.Press("ArrowLeft", vk::Left);
    keys.ReleaseAll();
    EXPECT_FALSE(keys.IsDown(vk::W));
    EXPECT_FALSE(keys.IsDown(vk::Left));
    EXPECT_TRUE(keys.Empty());
}

TEST(WebKeyState, KeysTheGameHasNoCodeForAreNotHeld) {
    TKeyState keys;
    keys.Press("MetaLeft", 0);
    EXPECT_TRUE(keys.Empty());
    EXPECT_FALSE(keys.IsDown(0));
}

} // namespace
} // namespace yr::web
