// The message loop on SDL's dummy video driver: events pushed into SDL's queue reach the game
// as its keys and clicks, in order with the ticks, ticks run on the schedule the game asks for,
// and closing ends it.
#include "DummyVideo.h"

#include "platform/NullPlatform.h"
#include "platform/sdl/MessageLoop.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/Sleep.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace yr::sdl {
namespace {

struct KeyCall {
    std::uint16_t Key;
    bool Alt, Ctrl, Shift;
    friend bool operator==(const KeyCall&, const KeyCall&) = default;
};

class FakeGame final : public ITickTarget {
public:
    [[nodiscard]] TTickSchedule Schedule() const override { return schedule; }
    void KeyDown(std::uint16_t key, TShiftState shift) override {
        keys.push_back(KeyCall{key, shift.Alt, shift.Ctrl, shift.Shift});
        calls.push_back("key");
    }
    // Counted, then taken as a press again, as a game that does not tell them apart takes it.
    void KeyRepeat(std::uint16_t key, TShiftState shift) override {
        ++repeats;
        ITickTarget::KeyRepeat(key, shift);
    }
    void Click() override {
        ++clicks;
        calls.push_back("click");
    }
    void Tick() override {
        calls.push_back("tick");
        if (onTick) onTick();
    }
    // A new period from now on, as a game's timer asks for when it changes.
    void Restart(std::uint32_t interval) {
        schedule.Interval = interval;
        ++schedule.Generation;
    }

    TTickSchedule schedule{.Running = false};
    std::function<void()> onTick;
    std::vector<KeyCall> keys;
    int repeats = 0;
    std::vector<std::string> calls;
    int clicks = 0;
};

void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

void PushKey(SDL_Keycode key, SDL_Scancode code, Uint16 mod, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    Push(e);
}

void PushButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    Push(e);
}

void PushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
}

class LoopOnDummyVideo : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(video_.Ok());
        TDisplayRequest window;
        window.FullScreen = false;
        display_.Initialize(window);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    DummyVideo video_;
    SdlDisplay display_;
    MessageLoop loop_{display_};
    FakeGame game_;
};

TEST_F(LoopOnDummyVideo, KeysReachTheFormAsVirtualKeysWithTheirShiftState) {
    PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
    PushKey(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_RALT | KMOD_NUM);
    PushKey(SDLK_UP, SDL_SCANCODE_KP_8, KMOD_NONE);            // keypad 8 with Num Lock off
    PushKey(SDLK_UP, SDL_SCANCODE_KP_8, KMOD_NONE, true);      // and its auto-repeat
    PushKey(SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, KMOD_NONE); // no code: not delivered
    PushKey(SDLK_z, SDL_SCANCODE_Z, KMOD_LSHIFT | KMOD_RCTRL);
    PushQuit();
    // No ticks are running (a replay that has ended): the loop waits for events all the same.
    EXPECT_EQ(loop_.Run(game_), 0);
    const std::vector<KeyCall> expected{{0x0D, true, false, false},
                                        {0x0D, true, false, false},
                                        {0x68, false, false, false},
                                        {0x68, false, false, false},
                                        {0x5A, false, true, true}};
    EXPECT_EQ(game_.keys, expected);
    EXPECT_EQ(game_.repeats, 1) << "the auto-repeat comes as a repeat";
}

TEST_F(LoopOnDummyVideo, AClickIsALeftPressAndReleaseOverTheWindow) {
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 100);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 110, 120); // click 1
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 110, 120); // release without press
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 100);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 100, 100); // right button
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 100);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 700, 100); // released off the window
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 0);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 639, 479); // click 2
    PushQuit();
    EXPECT_EQ(loop_.Run(game_), 0);
    EXPECT_EQ(game_.clicks, 2);
}

TEST_F(LoopOnDummyVideo, TicksRunWhileTheScheduleRunsAndStopWhenItStops) {
    int ticks = 0;
    game_.Restart(2);
    game_.onTick = [&] {
        if (++ticks == 5) {
            // A replay at its end: no more ticks, and the player closes the window later.
            game_.schedule.Running = false;
            SDL_AddTimer(30, [](Uint32, void*) -> Uint32 { PushQuit(); return 0; }, nullptr);
        }
    };
    game_.schedule.Running = true;
    EXPECT_EQ(loop_.Run(game_), 0);
    EXPECT_EQ(ticks, 5);
}

TEST_F(LoopOnDummyVideo, ChangingTheIntervalRestartsThePeriodFromTheChange) {
    // The game's start-up tick (1 ms) switches to the frame interval; the next tick must then
    // wait a whole new interval, not follow the old 1 ms schedule.
    std::vector<std::uint64_t> at;
    game_.schedule = TTickSchedule{.Running = true, .Interval = 1};
    game_.onTick = [&] {
        at.push_back(SDL_GetTicks64());
        if (at.size() == 1) game_.Restart(60);
        if (at.size() == 3) PushQuit();
    };
    EXPECT_EQ(loop_.Run(game_), 0);
    ASSERT_EQ(at.size(), 3u);
    // Ticks run at most kPrepareAheadMs before their deadlines; on a busy machine one may come
    // late, and the fixed schedule then brings the next one sooner after it, so measure both
    // from the change.
    EXPECT_GE(at[1] - at[0], 60u - kPrepareAheadMs);
    EXPECT_GE(at[2] - at[0], 120u - kPrepareAheadMs);
}

TEST_F(LoopOnDummyVideo, ATicksFrameIsPreparedAheadButNeverShownBeforeItsDeadline) {
    const TSurface picture;
    const std::uint64_t perMs = ScheduleCountsPerSecond() / 1000;
    struct Tick {
        std::uint64_t ran = 0;
        std::uint64_t shown = 0;
    };
    std::vector<Tick> ticks;
    game_.schedule = TTickSchedule{.Running = true, .Interval = 20};
    game_.onTick = [&] {
        if (!ticks.empty()) ticks.back().shown = display_.LastShownAt();
        if (ticks.size() == 6) {
            PushQuit();
            return;
        }
        ticks.push_back({.ran = ScheduleNow()});
        ASSERT_TRUE(display_.CanDraw());
        display_.Present(picture);
        EXPECT_TRUE(display_.FrameHeld()) << "a tick's frame waits for the deadline";
    };
    const std::uint64_t start = ScheduleNow();
    EXPECT_EQ(loop_.Run(game_), 0);
    ASSERT_EQ(ticks.size(), 6u);
    for (std::size_t k = 0; k < ticks.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "tick " << k + 1);
        // The deadlines are start + n * 20 ms, or later for a schedule that began a little after.
        const std::uint64_t deadline = start + (k + 1) * 20 * perMs;
        EXPECT_GE(ticks[k].shown, deadline) << "shown " << (static_cast<double>(deadline) - ticks[k].shown) / perMs
                                            << " ms early";
        EXPECT_GT(ticks[k].shown, ticks[k].ran);
    }
    EXPECT_FALSE(display_.FrameHeld());

    // A frame drawn outside a tick (a repaint) goes on screen at once.
    const std::uint64_t before = ScheduleNow();
    ASSERT_TRUE(display_.CanDraw());
    display_.Present(picture);
    EXPECT_FALSE(display_.FrameHeld());
    EXPECT_GE(display_.LastShownAt(), before);
}

TEST_F(LoopOnDummyVideo, WhatCameDuringATickIsHandedOverBeforeTheNextTick) {
    // The game queues keys and clicks for its next tick, so every one that came before a tick
    // must reach it before that tick, and in the order they came.
    int ticks = 0;
    game_.schedule = TTickSchedule{.Running = true, .Interval = 5};
    game_.onTick = [&] {
        ++ticks;
        if (ticks == 1) {
            PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10);
            PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 10);
            PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
        }
        if (ticks == 3) PushQuit();
    };
    EXPECT_EQ(loop_.Run(game_), 0);
    const std::vector<std::string> expected{"tick", "click", "key", "tick", "tick"};
    EXPECT_EQ(game_.calls, expected);
}

TEST_F(LoopOnDummyVideo, ClosingTheWindowEndsTheLoop) {
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(display_.Window());
    Push(close);
    game_.schedule = TTickSchedule{.Running = true, .Interval = 25};
    EXPECT_EQ(loop_.Run(game_), 0);
}

} // namespace
} // namespace yr::sdl
