// Game pads in the page: how the standard layout's sticks and buttons become the game's inputs,
// on the desktop's rules (tests/sdl/gamepad_test.cpp holds those for SDL's scale).
#include "platform/Input.h"
#include "platform/web/PadMap.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace yr::web {
namespace {

TEST(WebPadMap, StickSlicesGiveOneDirectionOrADiagonalsTwo) {
    struct Case {
        double X, Y;
        TPadDirections Want;
    };
    const Case cases[] = {
        {0, 0, {}},
        {0.2, 0.1, {}}, // inside the dead zone
        {0, -1, {.Up = true}},
        {0, 1, {.Down = true}},
        {-1, 0, {.Left = true}},
        {1, 0.3, {.Right = true}},       // within 22.5 degrees of the axis
        {0.7, -0.7, {.Up = true, .Right = true}},
        {-0.6, 0.5, {.Down = true, .Left = true}},
        {-5, 0, {.Left = true}},          // beyond the range: clamped
    };
    for (const Case& c : cases) EXPECT_EQ(StickDirections(c.X, c.Y), c.Want) << c.X << ", " << c.Y;
}

TEST(WebPadMap, PointerSpeedGrowsWithTheSquareOfTheTilt) {
    EXPECT_DOUBLE_EQ(StickPointerMotion(1, 0, 1000).X, kPointerFullSpeed);
    EXPECT_DOUBLE_EQ(StickPointerMotion(0, -1, 500).Y, -kPointerFullSpeed / 2);
    // Half way between the dead zone and full tilt: a quarter of the speed.
    EXPECT_NEAR(StickPointerMotion(0.625, 0, 1000).X, kPointerFullSpeed / 4, 1e-9);
    EXPECT_EQ(StickPointerMotion(0.2, 0, 1000).X, 0.0);
    EXPECT_EQ(StickPointerMotion(1, 0, -5).X, 0.0);
}

TEST(WebPadMap, TheTriggerPullsPastHalfWayAndLetsGoUnderAQuarter) {
    EXPECT_FALSE(TriggerHeld(0.49, false));
    EXPECT_TRUE(TriggerHeld(0.5, false));
    EXPECT_TRUE(TriggerHeld(0.3, true));
    EXPECT_FALSE(TriggerHeld(0.25, true));
}

struct PadRig {
    TPadReader reader;
    std::vector<std::optional<TPadSample>> pads{std::optional<TPadSample>{TPadSample{}}};
    double now = 1000;
    TPadSample& pad() { return *pads[0]; }
    std::vector<TPadAction> Step(double ms = 16) {
        now += ms;
        return reader.Sample(pads, now);
    }
};

TEST(WebPadMap, PressesBecomeClicksAltEnterAndPauseOnce) {
    PadRig rig;
    EXPECT_TRUE(rig.Step().empty());
    rig.pad().Buttons[pad::A] = 1;
    EXPECT_EQ(rig.Step(), std::vector{TPadAction::Click});
    EXPECT_TRUE(rig.Step().empty()) << "held, not pressed again";
    rig.pad().Buttons[pad::A] = 0;
    rig.pad().Buttons[pad::Back] = 1;
    rig.pad().Buttons[pad::Start] = 1;
    EXPECT_EQ(rig.Step(), (std::vector{TPadAction::AltEnter, TPadAction::Pause}));
    // The trigger, with its two thresholds: resting near the middle fires once.
    rig.pad().Buttons = {};
    rig.Step();
    std::vector<TPadAction> fired;
    for (const double value : {0.6, 0.4, 0.55, 0.3, 0.2, 0.7}) {
        rig.pad().Buttons[pad::RightTrigger] = value;
        for (const TPadAction a : rig.Step()) fired.push_back(a);
    }
    EXPECT_EQ(fired, (std::vector{TPadAction::Click, TPadAction::Click}));
    // A pad that goes and comes back counts its held button as a new press.
    rig.pads[0].reset();
    EXPECT_TRUE(rig.Step().empty());
    EXPECT_FALSE(rig.reader.Any());
    rig.pads[0] = TPadSample{};
    rig.pad().Buttons[pad::A] = 1;
    EXPECT_EQ(rig.Step(), std::vector{TPadAction::Click});
    EXPECT_TRUE(rig.reader.Any());
}

TEST(WebPadMap, TheDPadAndTheLeftStickHoldTheArrowKeysOfEveryPad) {
    PadRig rig;
    rig.pads.emplace_back(TPadSample{});
    rig.pad().Buttons[pad::Up] = 1;
    (*rig.pads[1]).Axes = {1, 0, 0, 0};
    rig.Step();
    EXPECT_TRUE(rig.reader.HoldsKey(vk::Up));
    EXPECT_TRUE(rig.reader.HoldsKey(vk::Right));
    EXPECT_FALSE(rig.reader.HoldsKey(vk::Down));
    EXPECT_FALSE(rig.reader.HoldsKey(vk::W)) << "only the arrows";
    EXPECT_TRUE(rig.reader.Touched());
    rig.pads = {std::nullopt, std::nullopt};
    rig.Step();
    EXPECT_EQ(rig.reader.Directions(), TPadDirections{});
    EXPECT_FALSE(rig.reader.Touched());
}

TEST(WebPadMap, TheRightStickLeadsThePointerUntilTheMouseMoves) {
    PadRig rig;
    rig.Step();
    EXPECT_EQ(rig.reader.Pointer(TPoint{100, 100}, rig.now), (TPoint{100, 100}));
    rig.pad().Axes = {0, 0, 1, 0};
    rig.Step(0);
    // Full tilt for half a second: 320 pixels, from the middle of the mouse's pixel.
    EXPECT_EQ(rig.reader.Pointer(TPoint{100, 100}, rig.now + 500), (TPoint{420, 100}));
    // Held on, it stops at the picture's edge.
    EXPECT_EQ(rig.reader.Pointer(TPoint{100, 100}, rig.now + 2000), (TPoint{639, 100}));
    // The stick let go leaves the pointer there; the mouse moving takes it back.
    rig.pad().Axes = {};
    rig.Step(2000);
    EXPECT_EQ(rig.reader.Pointer(TPoint{100, 100}, rig.now + 100), (TPoint{639, 100}));
    EXPECT_EQ(rig.reader.Pointer(TPoint{50, 60}, rig.now + 200), (TPoint{50, 60}));
}

} // namespace
} // namespace yr::web
