// The loop on the page's animation frames: the form's timer keeps its schedule at whatever rate
// the display runs, never two ticks in one frame, on the page's fractional milliseconds. When a
// tick is due is the platform's rule (tests/platform/tick_scheduler_test.cpp); here, how the page
// follows it. (Errors are the game's runner's to show; the loop only keeps time.)
#include "platform/Input.h"
#include "platform/Timer.h"
#include "platform/web/PageLoop.h"

#include <gtest/gtest.h>

#include <vector>

namespace yr::web {
namespace {

// A form whose timer starts at 1 ms and, on its first tick, becomes the 25 ms frame clock, as
// the game's does; it notes when each tick ran.
class FakeForm final : public ITickTarget {
public:
    FakeForm() {
        timer.SetInterval(1);
        timer.SetOnTimer([this] {
            ticks.push_back(*now);
            timer.SetInterval(25);
            timer.SetOnTimer([this] { ticks.push_back(*now); });
        });
    }
    [[nodiscard]] TTickSchedule Schedule() const override {
        return TTickSchedule{.Running = timer.Enabled(), .Interval = timer.Interval(), .Generation = timer.Generation()};
    }
    void Tick() override { timer.Fire(); }
    void KeyDown(std::uint16_t key, TShiftState shift) override {
        keys.push_back(key);
        lastShift = shift;
    }
    void Click() override { ++clicks; }

    TTimer timer;
    const double* now = nullptr;
    std::vector<double> ticks;
    std::vector<std::uint16_t> keys;
    TShiftState lastShift;
    int clicks = 0;
};

struct Rig {
    TPageLoop loop;
    FakeForm form;
    double now = 1000;

    Rig() {
        form.now = &now;
        loop.SetTarget(&form, now);
    }
    // Frames every `period` ms for `duration` ms, each a little late as a busy page's are; the
    // number of frames that ran a tick.
    int Run(double period, double duration) {
        int ticked = 0;
        const double start = now;
        const int frames = static_cast<int>(duration / period + 1e-9);
        for (int i = 1; i <= frames; ++i) {
            now = start + period * i + 0.3 * (i % 3);
            if (loop.Frame(now)) ++ticked;
        }
        return ticked;
    }
};

TEST(WebPageLoop, TheFirstTickComesOnTheFirstFrameAfterOneMillisecond) {
    Rig rig;
    EXPECT_FALSE(rig.loop.Frame(1000));
    EXPECT_TRUE(rig.loop.Frame(1001));
    ASSERT_EQ(rig.form.ticks.size(), 1u);
    // The frame clock then starts its period from that tick.
    EXPECT_FALSE(rig.loop.Frame(1025));
    EXPECT_TRUE(rig.loop.Frame(1026));
}

TEST(WebPageLoop, FortyTicksASecondOnDisplaysFasterThanTheTimer) {
    struct Display {
        double Hz;
    };
    for (const Display d : {Display{60}, Display{75}, Display{120}, Display{144}, Display{240}}) {
        Rig rig;
        const int frames = static_cast<int>(10 * d.Hz);
        const int ticked = rig.Run(1000.0 / d.Hz, 10000);
        EXPECT_NEAR(static_cast<double>(rig.form.ticks.size()), 400.0, 2.0) << d.Hz << " Hz";
        EXPECT_EQ(ticked, static_cast<int>(rig.form.ticks.size())) << "one tick a frame at most";
        EXPECT_LE(ticked, frames);
        // Every tick is within one frame of its place on the 25 ms grid, so none drifts.
        const double first = rig.loop.NextDeadline() - 25.0 * static_cast<double>(rig.form.ticks.size() - 1);
        for (std::size_t i = 1; i < rig.form.ticks.size(); ++i) {
            const double grid = first + 25.0 * static_cast<double>(i - 1);
            EXPECT_GE(rig.form.ticks[i], grid - 1e-6) << d.Hz << " Hz, tick " << i << " ran early";
            EXPECT_LT(rig.form.ticks[i] - grid, 1000.0 / d.Hz + 1.0) << d.Hz << " Hz, tick " << i;
        }
    }
}

TEST(WebPageLoop, ASlowDisplayGetsOneTickAFrameAndNoCatchingUp) {
    Rig rig;
    const int ticked = rig.Run(1000.0 / 30, 3000);
    EXPECT_EQ(ticked, 90); // every frame, none doubled
}

TEST(WebPageLoop, FractionsOfAMillisecondOnThePagesClockCount) {
    Rig rig;
    rig.now = 1000.25;
    rig.loop.SetTarget(&rig.form, rig.now);
    EXPECT_DOUBLE_EQ(rig.loop.NextDeadline(), 1001.25);
    EXPECT_FALSE(rig.loop.Frame(1001.2499));
    rig.now = 1001.25;
    EXPECT_TRUE(rig.loop.Frame(rig.now));
    // The frame clock's period starts from that tick, to the fraction.
    EXPECT_DOUBLE_EQ(rig.loop.NextDeadline(), 1026.25);
    EXPECT_FALSE(rig.loop.Frame(1026.2499));
    EXPECT_TRUE(rig.loop.Frame(1026.25));
    EXPECT_DOUBLE_EQ(rig.loop.NextDeadline(), 1051.25);
}

TEST(WebPageLoop, KeysAndClicksReachTheTargetAndNothingWithoutOne) {
    Rig rig;
    rig.loop.KeyDown(vk::Return, TShiftState{.Alt = true, .Ctrl = true});
    rig.loop.KeyDown(0, TShiftState{}); // a key the game has no code for
    rig.loop.Click();
    EXPECT_EQ(rig.form.keys, (std::vector<std::uint16_t>{vk::Return}));
    EXPECT_TRUE(rig.form.lastShift.Alt && rig.form.lastShift.Ctrl && !rig.form.lastShift.Shift);
    EXPECT_EQ(rig.form.clicks, 1);

    rig.loop.SetTarget(nullptr, rig.now);
    rig.loop.Click();
    rig.loop.KeyDown(vk::W, TShiftState{});
    EXPECT_FALSE(rig.loop.Frame(rig.now + 100));
    EXPECT_EQ(rig.form.clicks, 1);
    EXPECT_EQ(rig.form.keys.size(), 1u);
}

TEST(WebPageLoop, ATapsClickWaitsForTheTickThatReadsThePointer) {
    // The form counts the clicks it had when each tick ran.
    struct Counting final : ITickTarget {
        [[nodiscard]] TTickSchedule Schedule() const override {
            return TTickSchedule{.Running = true, .Interval = 25, .Generation = 1};
        }
        void Tick() override { clicksAtTick.push_back(clicks); }
        void KeyDown(std::uint16_t, TShiftState) override {}
        void Click() override { ++clicks; }
        int clicks = 0;
        std::vector<int> clicksAtTick;
    } form;
    TPageLoop loop;
    loop.SetTarget(&form, 0);
    loop.ClickAfterNextTick();
    loop.ClickAfterNextTick();
    EXPECT_FALSE(loop.Frame(10)); // no tick: the clicks still wait
    EXPECT_EQ(form.clicks, 0);
    ASSERT_TRUE(loop.Frame(25));
    EXPECT_EQ(form.clicksAtTick, (std::vector<int>{0})); // that tick saw the pointer, not the click
    EXPECT_EQ(form.clicks, 2);                           // both are there for the next one
    ASSERT_TRUE(loop.Frame(50));
    EXPECT_EQ(form.clicksAtTick, (std::vector<int>{0, 2}));

    // A tap made for one game never reaches the next one.
    loop.ClickAfterNextTick();
    loop.SetTarget(&form, 60);
    ASSERT_TRUE(loop.Frame(85));
    EXPECT_EQ(form.clicks, 2);
    loop.SetTarget(nullptr, 90);
    loop.ClickAfterNextTick();
    loop.SetTarget(&form, 90);
    ASSERT_TRUE(loop.Frame(115));
    EXPECT_EQ(form.clicks, 2);
}

} // namespace
} // namespace yr::web
