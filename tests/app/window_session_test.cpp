// Recording and replaying the game in its window and in the page, with the loop played by the
// test: inputs are taken at tick boundaries, ticks keep counting through a game over, and the
// replay of a recording gives the same game tick for tick, headless or in the window.
#include "CliTestSupport.h"
#include "app/Headless.h"
#include "app/Recorder.h"
#include "app/Trace.h"
#include "app/WindowSession.h"
#include "app/web/WebGame.h"
#include "platform/Files.h"
#include "platform/NullPlatform.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace yr::app {
namespace {

using yr::test::ScopedLevelDir;

constexpr std::uint64_t kSeed = 20061224;
constexpr int kTicks = 400;

// A game on null services, started in the level folder the test works in, which is its data
// folder too. The rig's keyboard and pointer are the window's devices.
struct WindowGame : yr::test::GameRig {
    WindowGame() { Create(kSeed); }
};

class WindowSession : public ::testing::Test {
protected:
    void SetUp() override {
        yr::test::WriteStandardLevel(dir_, "maze.bmp\nRect:0,0,640,20;\nRect:0,460,640,480;\nRect:300,200,340,280;\n"
                                           "Presents:25,0;\nGhost:1.bmp,100,100;\nGhost:2.bmp,500,100;\n"
                                           "PowerUp:1\nPowerUp:3\nPowerUp:4\nPowerUp:6\nPowerUpTimer:8\n"
                                           "PowerUpDuration:60\n");
    }

    // Plays a game the way a person would, between the ticks the loop delivers, recording it
    // with `Recording` (see below); gives the trace of the game played and the replay written.
    template <typename Recording> std::pair<std::vector<std::string>, std::string> PlayAndRecord() {
        Recording rec;
        TestKeyboard& liveKeys = rec.Keyboard();
        TestPointer& liveMouse = rec.Pointer();
        NullDisplayBackend& display = rec.Display();
        ITickTarget& session = rec.Target();
        std::vector<std::string> trace;
        for (int t = 1; t <= kTicks; ++t) {
            // Between tick t - 1 and tick t:
            if (t == 5) liveKeys.held = {vk::D};
            if (t == 40) liveKeys.held = {vk::Up, vk::A};
            if (t == 60) liveKeys.active = false; // another window has the focus: no keys
            if (t == 70) {
                liveKeys.active = true;
                liveKeys.held = {vk::Numpad2};
            }
            if (t == 120) liveKeys.held = {vk::Right};
            if (t % 30 == 29) {
                const TSprite& ghost = rec.Form().Ghosts[(t / 30) % 2];
                liveMouse.pos = {ghost.X, ghost.Y};
            }
            if (t % 30 == 0) session.Click();
            if (t == 250 || t == 330) session.KeyDown(vk::Return, TShiftState{.Alt = true});
            if (t == 251) session.KeyDown(vk::Return, TShiftState{}); // Enter alone does nothing
            if (t == 185) {
                // The window is minimised for five ticks of the clock, and clicked meanwhile.
                display.lost = true;
                display.focused = false;
                for (int i = 0; i < 5; ++i) {
                    liveKeys.held = {i % 2 == 0 ? vk::Left : vk::Up};
                    if (i == 2) session.Click();
                    session.Tick();
                    EXPECT_EQ(rec.Ticks(), t - 1);
                }
                display.lost = false;
                display.focused = true;
            }
            session.Tick();
            EXPECT_EQ(rec.Ticks(), t);
            trace.push_back(TraceLine(rec.Form(), rec.Ticks()));
        }
        return {trace, rec.ReplayText()};
    }

    // The desktop: the window's session, with the recorder --record adds, writing game.rep.
    class DesktopRecording {
    public:
        DesktopRecording() {
            game_.runner->AddSink(recorder_);
            session_.emplace(*game_.game);
        }
        TestKeyboard& Keyboard() { return game_.keyboard; }
        TestPointer& Pointer() { return game_.pointer; }
        NullDisplayBackend& Display() { return game_.display; }
        ITickTarget& Target() { return *session_; }
        const TForm1& Form() const { return *game_.form; }
        std::int64_t Ticks() const { return session_->Ticks(); }
        std::string ReplayText() {
            recorder_.Finish(session_->Ticks(), session_->Unapplied());
            return test::Slurp("game.rep");
        }

    private:
        WindowGame game_;
        TReplayWriter writer_{"game.rep", kSeed};
        TReplayRecorder recorder_{writer_};
        std::optional<TWindowSession> session_;
    };

    // The page: its game, which records every tick itself and hands the replay out as text.
    class PageRecording {
    public:
        TestKeyboard& Keyboard() { return keyboard_; }
        TestPointer& Pointer() { return pointer_; }
        NullDisplayBackend& Display() { return display_; }
        ITickTarget& Target() { return game_; }
        const TForm1& Form() const { return game_.Form(); }
        std::int64_t Ticks() const { return game_.Ticks(); }
        std::string ReplayText() { return game_.ReplayText(); }

    private:
        static TWebGameSetup Setup() {
            TWebGameSetup setup;
            setup.DataDir = GetCurrentDir();
            setup.Seed = kSeed;
            setup.RecordFile = "page.rep";
            return setup;
        }
        NullDisplayBackend display_;
        TestKeyboard keyboard_;
        TestPointer pointer_;
        CollectingErrorSink errors_;
        TWebGame game_{TWebDevices{display_, keyboard_, pointer_, nullptr, errors_}, Setup()};
    };

    ScopedLevelDir dir_;
};

TEST_F(WindowSession, RecordsInputsByTheTickTheGameMetThem) {
    const std::vector<std::string> trace = PlayAndRecord<DesktopRecording>().first;
    const std::vector<std::string> lines = test::ReadLines(dir_.Path() / "game.rep");
    const auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_EQ(lines[0], "yulerunner replay 1");
    EXPECT_EQ(lines[1], "seed " + std::to_string(kSeed));
    EXPECT_EQ(lines[2], "1 keys");
    EXPECT_EQ(lines[3], "1 mouse 0 0");
    EXPECT_TRUE(has("5 keys right"));
    EXPECT_TRUE(has("40 keys up left"));
    EXPECT_TRUE(has("60 keys"));
    EXPECT_TRUE(has("70 keys down"));
    EXPECT_TRUE(has("120 keys right"));
    EXPECT_TRUE(has("30 click"));
    EXPECT_TRUE(has("250 altenter"));
    EXPECT_TRUE(has("185 click")); // made while the game stood still
    EXPECT_TRUE(has("185 keys left"));
    EXPECT_FALSE(has("185 keys up"));
    EXPECT_FALSE(has("251 altenter"));
    EXPECT_EQ(lines.back(), "end " + std::to_string(kTicks));
    // Nothing is written for a tick whose inputs did not change.
    EXPECT_FALSE(has("6 keys right"));
    // The session's game is the game: the player walked right from tick 5.
    EXPECT_NE(trace[4].find("\"player\":{\"x\":255,"), std::string::npos) << trace[4];
    // The test is only worth something if shots were fired.
    EXPECT_EQ(trace.back().find("\"shotsLeft\":15,"), std::string::npos);
}

TEST_F(WindowSession, WhatTheDesktopOrThePageRecordsPlaysHeadlessToTheSameGame) {
    const auto [desktopTrace, desktopReplay] = PlayAndRecord<DesktopRecording>();
    const auto [pageTrace, pageReplay] = PlayAndRecord<PageRecording>();
    // The same hands on the same game: both write the same replay, byte for byte.
    EXPECT_EQ(pageReplay, desktopReplay);
    EXPECT_EQ(pageTrace, desktopTrace);
    struct Row {
        const char* recordedBy;
        const std::string& replay;
        const std::vector<std::string>& trace;
    };
    for (const Row& row : {Row{"desktop", desktopReplay, desktopTrace}, Row{"page", pageReplay, pageTrace}}) {
        SCOPED_TRACE(row.recordedBy);
        dir_.WriteText("played.rep", row.replay);
        THeadlessOptions options;
        options.Ticks = kTicks;
        options.ReplayFile = "played.rep";
        options.TraceFile = "replay.jsonl";
        options.DataDir = dir_.Path().string();
        ASSERT_EQ(RunHeadless(options, nullptr), 0);
        const std::vector<std::string> replayed = test::ReadLines(dir_.Path() / "replay.jsonl");
        ASSERT_EQ(replayed.size(), row.trace.size());
        for (std::size_t i = 0; i < row.trace.size(); ++i) ASSERT_EQ(replayed[i], row.trace[i]) << "tick " << i + 1;
    }
}

TEST_F(WindowSession, AReplayPlaysTheSameGameInTheWindowAndStopsAtItsEnd) {
    const std::vector<std::string> recorded = PlayAndRecord<DesktopRecording>().first;
    const TReplay replay = ReadReplay("game.rep");
    WindowGame game;
    TWindowSession session(*game.game, replay);
    for (int t = 1; t <= kTicks; ++t) {
        // The person watching cannot change the game.
        session.Click();
        session.KeyDown(vk::Return, TShiftState{.Alt = true});
        if (t == 100) {
            // Minimising the window pauses the replay too.
            game.display.lost = true;
            game.display.focused = false;
            for (int i = 0; i < 3; ++i) session.Tick();
            EXPECT_EQ(session.Ticks(), 99);
            game.display.lost = false;
            game.display.focused = true;
        }
        session.Tick();
        ASSERT_EQ(TraceLine(*game.form, session.Ticks()), recorded[static_cast<std::size_t>(t - 1)]) << "tick " << t;
    }
    EXPECT_FALSE(session.ReplayOver());
    EXPECT_TRUE(session.Schedule().Running);
    session.Tick();
    EXPECT_TRUE(session.ReplayOver());
    EXPECT_FALSE(session.Schedule().Running);
    EXPECT_EQ(session.Ticks(), kTicks);
    EXPECT_EQ(TraceLine(*game.form, kTicks), recorded.back());
}

TEST_F(WindowSession, AReplayCutShortStopsAtItsLastEvent) {
    // No end line: the recording stopped in a crash after the pointer moved at tick 30.
    const TReplay replay =
        ParseReplay("yulerunner replay 1\nseed 8\n1 keys\n1 mouse 5 5\n12 keys up\n30 mouse 60 70\n", "cut.rep");
    WindowGame game;
    TWindowSession session(*game.game, replay);
    for (int t = 0; t < 100 && !session.ReplayOver(); ++t) session.Tick();
    EXPECT_TRUE(session.ReplayOver());
    EXPECT_FALSE(session.Schedule().Running);
    EXPECT_EQ(session.Ticks(), 30);
}

TEST_F(WindowSession, TheClockFollowsTheFormsTimerAndKeepsCountingThroughAGameOver) {
    dir_.WriteText("Map.map", "maze.bmp\nGhost:1.bmp,250,350;\n");
    WindowGame game;
    TReplayWriter writer("over.rep", kSeed);
    TReplayRecorder recorder(writer);
    game.runner->AddSink(recorder);
    TWindowSession session(*game.game);
    EXPECT_EQ(session.Schedule().Interval, 1u);
    const std::uint64_t before = session.Schedule().Generation;
    session.Tick(); // tick 1 starts the frame clock
    EXPECT_EQ(session.Schedule().Interval, 25u);
    EXPECT_NE(session.Schedule().Generation, before); // the loop restarts its schedule, as for the form
    session.Tick(); // tick 2: the ghost is on the player
    EXPECT_FALSE(game.form->MainGameTimer.Enabled());
    EXPECT_TRUE(session.Schedule().Running);
    session.Tick();
    session.Tick();
    EXPECT_EQ(session.Ticks(), 4);
    session.KeyDown(vk::Return, TShiftState{.Alt = true});
    EXPECT_FALSE(game.form->MainGameTimer.Enabled()) << "the game meets Alt+Enter at its next tick";
    // The window may close before tick 5 comes; the replay is still one, and holds the key.
    recorder.Finish(session.Ticks(), session.Unapplied());
    const std::vector<std::string> lines = test::ReadLines(dir_.Path() / "over.rep");
    EXPECT_EQ(lines[lines.size() - 2], "5 altenter");
    EXPECT_EQ(ReadReplay("over.rep").EndTick, std::optional<std::int64_t>(4));

    // Had it come, tick 5 would have let the game go on: a step runs and shows a frame.
    const int frames = game.display.presentCount;
    session.Tick();
    EXPECT_EQ(session.Ticks(), 5);
    EXPECT_EQ(game.display.presentCount, frames + 1);
    EXPECT_FALSE(game.form->GameOverMessage.empty()) << "the ghost still touches the player";
}

TEST_F(WindowSession, OnlyClicksAndAltEnterAreQueuedAndAReplayQueuesNothing) {
    WindowGame game;
    TWindowSession session(*game.game);
    session.KeyDown(vk::Return, TShiftState{});
    session.KeyDown(vk::Return, TShiftState{.Ctrl = true, .Shift = true});
    session.KeyDown(vk::A, TShiftState{.Alt = true});
    session.KeyDown(vk::Right, TShiftState{});
    EXPECT_TRUE(session.Unapplied().empty());
    session.KeyDown(vk::Return, TShiftState{.Alt = true, .Ctrl = true});
    session.Click();
    session.KeyDown(vk::Return, TShiftState{.Alt = true});
    const std::vector<TTickAction> queued(session.Unapplied().begin(), session.Unapplied().end());
    EXPECT_EQ(queued, (std::vector<TTickAction>{TTickAction::AltEnter, TTickAction::Click, TTickAction::AltEnter}));

    const TReplay replay = ParseReplay("yulerunner replay 1\nseed 1\nend 3\n", "empty.rep");
    WindowGame watched;
    TWindowSession watching(*watched.game, replay);
    watching.Click();
    watching.KeyDown(vk::Return, TShiftState{.Alt = true});
    EXPECT_TRUE(watching.Unapplied().empty());
}

TEST_F(WindowSession, AClickBetweenTicksReachesTheGameBeforeTheNextTicksStep) {
    dir_.WriteText("Map.map", "maze.bmp\nGhost:1.bmp,100,100;\n");
    WindowGame game;
    TestPointer& liveMouse = game.pointer;
    TWindowSession session(*game.game);
    TSprite& ghost = game.form->Ghosts[0];
    ghost.Speed = 0; // stays under the aim
    liveMouse.pos = {ghost.X, ghost.Y};
    session.Tick();
    session.Tick(); // MousePos now over the ghost
    session.Click();
    EXPECT_EQ(game.form->ShotsLeft, 15) << "nothing happens between ticks";
    EXPECT_EQ(session.Unapplied().size(), 1u);
    session.Tick();
    EXPECT_EQ(game.form->ShotsLeft, 14);
    EXPECT_TRUE(session.Unapplied().empty());
    // The shot came before the step: the step already counted the freeze down once and moved
    // the crosshair's firing run on.
    ASSERT_TRUE(ghost.Frozen);
    EXPECT_EQ(ghost.FreezeTicks, 301) << "302 for a ghost shot at speed 0, less the step's one";
    EXPECT_EQ(game.form->Crosshair().Direction, 2);
    EXPECT_EQ(game.form->Crosshair().AnimCounter, 1);
}

} // namespace
} // namespace yr::app
