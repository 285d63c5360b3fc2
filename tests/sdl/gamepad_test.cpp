// Game pads with no hardware: SDL's virtual joysticks, described as game controllers, reach the
// pad layer through SDL's own event queue as a plugged-in pad would. First the pure mappings
// from stick positions, then the pad layer on virtual pads, then the pads in the running loop.
#include "DummyVideo.h"

#include "platform/Input.h"
#include "platform/NullPlatform.h"
#include "platform/Surface.h"
#include "platform/sdl/Gamepad.h"
#include "platform/sdl/MessageLoop.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace yr::sdl {

void PrintTo(const TPadDirections& d, std::ostream* os) {
    *os << "{" << (d.Up ? " up" : "") << (d.Down ? " down" : "") << (d.Left ? " left" : "")
        << (d.Right ? " right" : "") << " }";
}

namespace {

constexpr TPadDirections kNone{};
constexpr TPadDirections kUp{.Up = true};
constexpr TPadDirections kDown{.Down = true};
constexpr TPadDirections kLeft{.Left = true};
constexpr TPadDirections kRight{.Right = true};

TEST(StickDirections, OneStateNearAnAxisTwoNearADiagonalNoneInTheDeadZone) {
    struct Case {
        int X, Y;
        TPadDirections Expected;
    };
    const Case cases[] = {
        {0, 0, kNone},
        {5000, -5000, kNone},  // a stick resting a little off centre
        {8000, 0, kNone},      // just inside a quarter of full tilt
        {8500, 0, kRight},     // just past it
        {32767, 0, kRight},
        {-32768, 0, kLeft},
        {0, -32768, kUp},
        {0, 32767, kDown},
        {23170, 23170, {.Down = true, .Right = true}},
        {-23170, -23170, {.Up = true, .Left = true}},
        {30000, -12000, kRight},                     // 21.8 degrees off the axis: still one state
        {30000, -13000, {.Up = true, .Right = true}}, // 23.4 degrees: the diagonal's slice
        {-12000, 30000, kDown},
        {-13000, 30000, {.Down = true, .Left = true}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StickDirections(c.X, c.Y), c.Expected) << c.X << "," << c.Y;
    }
}

TEST(StickPointerMotion, NoneInTheDeadZoneThenGrowingWithTheSquareOfTheTilt) {
    struct Case {
        int X, Y;
        std::uint64_t Ms;
        double DX, DY;
    };
    const Case cases[] = {
        {0, 0, 1000, 0, 0},
        {8000, 0, 1000, 0, 0},             // inside the dead zone
        {32767, 0, 1000, 640, 0},          // full tilt crosses the picture's width in a second
        {-32768, 0, 500, -320, 0},
        {0, 32767, 250, 0, 160},
        {0, -32768, 0, 0, 0},              // no time, no motion
        {20479, 0, 1000, 160, 0},          // halfway past the dead zone: a quarter of the speed
        {0, -14335, 1000, 0, -40},         // a quarter of the way past it: a sixteenth
        {32767, 32767, 1000, 452.55, 452.55}, // a corner is no faster than full tilt on an axis
    };
    for (const Case& c : cases) {
        const TPointerMotion m = StickPointerMotion(c.X, c.Y, c.Ms);
        EXPECT_NEAR(m.X, c.DX, 0.05) << c.X << "," << c.Y << " for " << c.Ms << " ms";
        EXPECT_NEAR(m.Y, c.DY, 0.05) << c.X << "," << c.Y << " for " << c.Ms << " ms";
    }
}

TEST(TriggerHeld, PulledPastHalfWayLetGoUnderAQuarter) {
    struct Case {
        int Value;
        bool WasHeld, Expected;
    };
    const Case cases[] = {
        {0, false, false},    {16383, false, false}, {16384, false, true}, {32767, false, true},
        {16383, true, true},  {8193, true, true},    {8192, true, false},  {0, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TriggerHeld(c.Value, c.WasHeld), c.Expected) << c.Value << (c.WasHeld ? " held" : " free");
    }
}

using JoystickPtr = std::unique_ptr<SDL_Joystick, ReleaseWith<&SDL_JoystickClose>>;

// SDL's game-controller service for the test's own use, so virtual pads can be plugged in
// before the pad layer starts.
class ControllerService {
public:
    ControllerService() : ok_(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) { EXPECT_TRUE(ok_) << SDL_GetError(); }
    ~ControllerService() {
        if (ok_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    ControllerService(const ControllerService&) = delete;
    ControllerService& operator=(const ControllerService&) = delete;
    [[nodiscard]] bool Ok() const { return ok_; }

private:
    bool ok_;
};

// A virtual joystick that SDL maps as a full game controller: its button and axis numbers are
// SDL's controller buttons and axes.
class VirtualPad {
public:
    VirtualPad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        desc.name = "virtual pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        if (index < 0) return;
        joystick_.reset(SDL_JoystickOpen(index));
        EXPECT_NE(joystick_, nullptr) << SDL_GetError();
        if (!joystick_) return;
        id_ = SDL_JoystickInstanceID(joystick_.get());
        // Triggers rest at the bottom of the virtual axis.
        Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
        Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
    }
    ~VirtualPad() { Unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    [[nodiscard]] bool Ok() const { return joystick_ != nullptr; }
    void Button(SDL_GameControllerButton button, bool down) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick_.get(), button, down ? 1 : 0), 0) << SDL_GetError();
    }
    void Axis(SDL_GameControllerAxis axis, Sint16 value) {
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick_.get(), axis, value), 0) << SDL_GetError();
    }
    // A trigger pulled to `share` of the way (0 to 1), on the virtual axis's full range.
    void Trigger(SDL_GameControllerAxis axis, double share) {
        Axis(axis, static_cast<Sint16>(SDL_JOYSTICK_AXIS_MIN + share * (SDL_JOYSTICK_AXIS_MAX - SDL_JOYSTICK_AXIS_MIN)));
    }
    void Unplug() {
        if (!joystick_) return;
        joystick_.reset();
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id_) {
                EXPECT_EQ(SDL_JoystickDetachVirtual(i), 0) << SDL_GetError();
                return;
            }
        }
        ADD_FAILURE() << "the virtual pad was not found to unplug";
    }

private:
    JoystickPtr joystick_;
    SDL_JoystickID id_ = -1;
};

// Hands every pad event SDL has now to `pads` as arriving at `nowMs`; what they asked for.
std::vector<TPadAction> Deliver(Gamepad& pads, std::uint64_t nowMs = 0) {
    std::vector<TPadAction> actions;
    SDL_Event event{};
    while (SDL_PollEvent(&event) != 0) {
        if (!Gamepad::IsPadEvent(event.type)) continue;
        const TPadAction action = pads.HandleEvent(event, nowMs);
        if (action != TPadAction::None) actions.push_back(action);
    }
    return actions;
}

class VirtualPads : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(service_.Ok());
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    ControllerService service_;
};

TEST_F(VirtualPads, TheDPadAndTheLeftStickHoldTheArrowKeys) {
    Gamepad pads;
    VirtualPad pad;
    ASSERT_TRUE(pad.Ok());
    Deliver(pads);
    ASSERT_EQ(pads.Count(), 1u);
    struct Case {
        const char* What;
        std::vector<SDL_GameControllerButton> DPad;
        Sint16 X, Y;
        TPadDirections Expected;
    };
    const Case cases[] = {
        {"nothing held", {}, 0, 0, kNone},
        {"d-pad up", {SDL_CONTROLLER_BUTTON_DPAD_UP}, 0, 0, kUp},
        {"d-pad down and right",
         {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
         0,
         0,
         {.Down = true, .Right = true}},
        {"stick left", {}, -32768, 0, kLeft},
        {"stick up and right", {}, 23170, -23170, {.Up = true, .Right = true}},
        {"stick resting off centre", {}, 5000, -5000, kNone},
        {"d-pad left, stick right", {SDL_CONTROLLER_BUTTON_DPAD_LEFT}, 32767, 0, {.Left = true, .Right = true}},
        {"d-pad down, stick down", {SDL_CONTROLLER_BUTTON_DPAD_DOWN}, 0, 32767, kDown},
    };
    const SDL_GameControllerButton dpad[] = {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                                             SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
    for (const Case& c : cases) {
        for (const SDL_GameControllerButton b : dpad) {
            pad.Button(b, std::find(c.DPad.begin(), c.DPad.end(), b) != c.DPad.end());
        }
        pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, c.X);
        pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, c.Y);
        EXPECT_TRUE(Deliver(pads).empty()) << c.What;
        EXPECT_EQ(pads.Directions(), c.Expected) << c.What;
        EXPECT_EQ(pads.HoldsKey(vk::Up), c.Expected.Up) << c.What;
        EXPECT_EQ(pads.HoldsKey(vk::Down), c.Expected.Down) << c.What;
        EXPECT_EQ(pads.HoldsKey(vk::Left), c.Expected.Left) << c.What;
        EXPECT_EQ(pads.HoldsKey(vk::Right), c.Expected.Right) << c.What;
        // The pad stands in for the arrows alone; the letters stay the keyboard's.
        EXPECT_FALSE(pads.HoldsKey(vk::W) || pads.HoldsKey(vk::A) || pads.HoldsKey(vk::S) || pads.HoldsKey(vk::D))
            << c.What;
    }
}

TEST_F(VirtualPads, TheRightStickLeadsThePointerOnFromTheMouseUntilTheMouseMoves) {
    Gamepad pads;
    VirtualPad pad;
    ASSERT_TRUE(pad.Ok());
    Deliver(pads, 1000);
    TPoint mouse{100, 100};
    EXPECT_EQ(pads.Pointer(mouse, 1000), mouse);

    // Full tilt right for half a second: 320 pixels on from the middle of the mouse's pixel.
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    Deliver(pads, 1000);
    EXPECT_EQ(pads.Pointer(mouse, 1250), (TPoint{260, 100}));
    EXPECT_EQ(pads.Pointer(mouse, 1500), (TPoint{420, 100}));
    // Let go: the pointer stays where the stick left it, though the mouse is elsewhere.
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
    Deliver(pads, 1500);
    EXPECT_EQ(pads.Pointer(mouse, 3000), (TPoint{420, 100}));

    // The mouse moves: it leads again.
    mouse = TPoint{50, 60};
    EXPECT_EQ(pads.Pointer(mouse, 3000), mouse);
    // Full tilt up and to the left for long enough to cross the picture: the pointer stops at
    // the picture's edge.
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, -32768);
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTY, -32768);
    Deliver(pads, 3000);
    EXPECT_EQ(pads.Pointer(mouse, 5000), (TPoint{0, 0}));
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTY, 32767);
    Deliver(pads, 5000);
    EXPECT_EQ(pads.Pointer(mouse, 8000), (TPoint{639, 479}));

    // A gentle tilt, halfway past the dead zone, aims finely: 160 pixels a second.
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTY, 0);
    Deliver(pads, 8000);
    mouse = TPoint{300, 200};
    EXPECT_EQ(pads.Pointer(mouse, 8000), mouse);
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, -20479);
    Deliver(pads, 8000);
    EXPECT_EQ(pads.Pointer(mouse, 8100), (TPoint{284, 200}));
}

TEST_F(VirtualPads, AOrTheRightTriggerClicksBackIsAltEnterAndStartPauses) {
    Gamepad pads;
    VirtualPad pad;
    ASSERT_TRUE(pad.Ok());
    Deliver(pads);
    using Actions = std::vector<TPadAction>;
    const Actions click{TPadAction::Click};
    struct Step {
        const char* What;
        std::function<void()> Do;
        Actions Expected;
    };
    const Step steps[] = {
        {"press A", [&] { pad.Button(SDL_CONTROLLER_BUTTON_A, true); }, click},
        {"release A", [&] { pad.Button(SDL_CONTROLLER_BUTTON_A, false); }, {}},
        {"press and release A twice",
         [&] {
             for (int i = 0; i < 2; ++i) {
                 pad.Button(SDL_CONTROLLER_BUTTON_A, true);
                 SDL_PumpEvents();
                 pad.Button(SDL_CONTROLLER_BUTTON_A, false);
                 SDL_PumpEvents();
             }
         },
         {TPadAction::Click, TPadAction::Click}},
        {"press B, X and Y",
         [&] {
             for (const auto b : {SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y})
                 pad.Button(b, true);
         },
         {}},
        {"pull the right trigger", [&] { pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0); }, click},
        {"ease it to 40 %", [&] { pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.4); }, {}},
        {"let it go", [&] { pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.0); }, {}},
        {"pull it to 40 %", [&] { pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.4); }, {}},
        {"pull it on to 60 %", [&] { pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.6); }, click},
        {"pull the left trigger", [&] { pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0); }, {}},
        {"press Back", [&] { pad.Button(SDL_CONTROLLER_BUTTON_BACK, true); }, {TPadAction::AltEnter}},
        {"release Back", [&] { pad.Button(SDL_CONTROLLER_BUTTON_BACK, false); }, {}},
        {"press Start", [&] { pad.Button(SDL_CONTROLLER_BUTTON_START, true); }, {TPadAction::Pause}},
        {"release Start", [&] { pad.Button(SDL_CONTROLLER_BUTTON_START, false); }, {}},
    };
    for (const Step& step : steps) {
        step.Do();
        EXPECT_EQ(Deliver(pads), step.Expected) << step.What;
    }
    EXPECT_EQ(pads.Directions(), kNone);
}

TEST_F(VirtualPads, PadsPluggedInOrPulledOutWhileRunningArePickedUpOrDropped) {
    auto first = std::make_unique<VirtualPad>();
    ASSERT_TRUE(first->Ok());
    Gamepad pads;
    EXPECT_EQ(pads.Count(), 1u) << "a pad plugged in before the start is open at once";
    Deliver(pads);
    EXPECT_EQ(pads.Count(), 1u) << "and SDL's announcement of it does not open it twice";
    first->Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    Deliver(pads);
    EXPECT_EQ(pads.Directions(), kUp);

    auto second = std::make_unique<VirtualPad>();
    ASSERT_TRUE(second->Ok());
    Deliver(pads);
    EXPECT_EQ(pads.Count(), 2u);
    second->Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    Deliver(pads);
    EXPECT_EQ(pads.Directions(), (TPadDirections{.Up = true, .Left = true})) << "both pads count";

    first->Unplug();
    Deliver(pads);
    EXPECT_EQ(pads.Count(), 1u);
    EXPECT_EQ(pads.Directions(), kLeft) << "a pulled-out pad holds nothing";

    second->Unplug();
    Deliver(pads);
    EXPECT_EQ(pads.Count(), 0u);
    EXPECT_EQ(pads.Directions(), kNone);

    VirtualPad third;
    ASSERT_TRUE(third.Ok());
    Deliver(pads);
    EXPECT_EQ(pads.Count(), 1u);
    third.Button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(Deliver(pads), std::vector{TPadAction::Click});
}

// The pads in the real message loop, with the keyboard and pointer the game reads.
class PadGame final : public ITickTarget {
public:
    [[nodiscard]] TTickSchedule Schedule() const override { return TTickSchedule{.Running = running, .Interval = 10}; }
    void KeyDown(std::uint16_t key, TShiftState shift) override {
        if (key == vk::Return && shift.Alt) ++altEnters;
    }
    void Click() override { ++clicks; }
    void Tick() override { onTick(); }

    std::function<void()> onTick;
    bool running = true;
    int clicks = 0;
    int altEnters = 0;
};

void PushQuit() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

// The window's pads are left off until the loop has put up the first frame, which need not wait
// for the scan of the input devices; a pad plugged in before the start is taken up then.
class PadsStartedLater : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(video_.Ok());
        // The dummy driver gives no window the focus, and without it SDL holds pad events back.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        // The joystick layer alone, to plug a virtual pad in with; the controller service stays off.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        joystick_ = true;
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        if (joystick_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
    }
    DummyVideo video_;
    bool joystick_ = false;
};

TEST_F(PadsStartedLater, APadPluggedInBeforeTheStartWorksOnceTheFirstFrameIsUp) {
    VirtualPad pad;
    ASSERT_TRUE(pad.Ok());
    SdlDisplay display;
    display.Initialize(TDisplayRequest{});
    Gamepad pads{Gamepad::StartLater{}};
    EXPECT_FALSE(pads.Started());
    EXPECT_EQ(pads.Count(), 0u);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << "the service started before the loop";
    MessageLoop loop(display, &pads);

    const TSurface picture(nullptr, kScreenWidth, kScreenHeight);
    PadGame game;
    int tick = 0;
    bool startedBeforeFirstFrame = true;
    std::size_t padsAfterFirstFrame = 0;
    game.onTick = [&] {
        switch (++tick) {
        case 1: startedBeforeFirstFrame = pads.Started(); break;
        case 2:
            padsAfterFirstFrame = pads.Count();
            pad.Button(SDL_CONTROLLER_BUTTON_A, true);
            break;
        case 3: pad.Button(SDL_CONTROLLER_BUTTON_A, false); break;
        case 5: PushQuit(); break;
        default: break;
        }
        display.Present(picture);
    };
    EXPECT_EQ(loop.Run(game), 0);
    EXPECT_FALSE(startedBeforeFirstFrame) << "the first frame waited for the pads";
    EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    EXPECT_EQ(padsAfterFirstFrame, 1u) << "the pad plugged in before the start was not taken up";
    EXPECT_EQ(game.clicks, 1);
}

TEST_F(PadsStartedLater, AGameWaitingOnlyForEventsHasItsPadsAtOnce) {
    VirtualPad pad;
    ASSERT_TRUE(pad.Ok());
    SdlDisplay display;
    display.Initialize(TDisplayRequest{});
    Gamepad pads{Gamepad::StartLater{}};
    MessageLoop loop(display, &pads);
    PadGame game;
    game.running = false; // no tick, so no frame, comes
    PushQuit();
    EXPECT_EQ(loop.Run(game), 0);
    EXPECT_TRUE(pads.Started());
    EXPECT_EQ(pads.Count(), 1u);
}

TEST(PadsInTheLoop, ClicksAndAltEnterReachTheGameAndTheKeysAndPointerFollowThePad) {
    DummyVideo video;
    ASSERT_TRUE(video.Ok());
    // The dummy driver gives no window the focus, and without it SDL holds pad events back.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SdlDisplay display;
    display.Initialize(TDisplayRequest{}); // full screen, at (0, 0), so the mouse maps one way only
    Gamepad pads;
    VirtualPad pad;
    ASSERT_TRUE(pad.Ok());
    SdlKeyboard keyboard(display, &pads);
    SdlPointer pointer(display, &pads);
    MessageLoop loop(display, &pads);
    SDL_WarpMouseInWindow(display.Window(), 512, 384);
    SDL_PumpEvents();
    const TPoint mouse = pointer.ClientPos();
    ASSERT_EQ(mouse, (TPoint{320, 240}));

    PadGame game;
    int tick = 0;
    bool rightHeldBefore = true;
    bool rightHeld = false;
    std::uint64_t tiltedAt = 0;
    std::uint64_t readAt = 0;
    TPoint moved{};
    game.onTick = [&] {
        switch (++tick) {
        case 1:
            rightHeldBefore = keyboard.IsKeyDown(vk::Right);
            pad.Button(SDL_CONTROLLER_BUTTON_A, true);
            break;
        case 2:
            pad.Button(SDL_CONTROLLER_BUTTON_A, false);
            pad.Button(SDL_CONTROLLER_BUTTON_BACK, true);
            break;
        case 3:
            pad.Button(SDL_CONTROLLER_BUTTON_BACK, false);
            pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
            pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
            tiltedAt = SDL_GetTicks64();
            break;
        case 4: rightHeld = keyboard.IsKeyDown(vk::Right); break;
        case 12: {
            readAt = SDL_GetTicks64();
            moved = pointer.ClientPos();
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            break;
        }
        default: break;
        }
    };
    EXPECT_EQ(loop.Run(game), 0);
    SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);

    EXPECT_EQ(game.clicks, 1);
    EXPECT_EQ(game.altEnters, 1);
    EXPECT_FALSE(rightHeldBefore);
    EXPECT_TRUE(rightHeld);
    // Full tilt right from just after tick 3 until the read: 640 pixels a second of it, give or
    // take SDL's millisecond clock at either end.
    const double most = 640.0 * static_cast<double>(readAt - tiltedAt + 2) / 1000.0;
    const double least = 640.0 * (static_cast<double>(readAt - tiltedAt) - 2.0) / 1000.0;
    EXPECT_EQ(moved.Y, mouse.Y);
    EXPECT_GE(moved.X - mouse.X, static_cast<int>(least)) << "over " << readAt - tiltedAt << " ms";
    EXPECT_LE(moved.X - mouse.X, static_cast<int>(most) + 1) << "over " << readAt - tiltedAt << " ms";
}

} // namespace
} // namespace yr::sdl
