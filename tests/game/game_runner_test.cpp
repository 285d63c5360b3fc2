// The runner: a tick's actions reach the handlers first and give the game they would give had
// they run the moment they came; errors are shown and the game goes on; ticks the display
// cannot draw are not counted; a source that ends stops the ticks; sinks see every tick.
#include "game/GameRunner.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace yr {
namespace {

// Input handed over by the test: states stay as set, actions go with the next tick asked for.
class HandSource final : public ITickSource {
public:
    // Notes the tick before it looks at the end, so refused ticks are listed too. A refusal leaves
    // both the input and the waiting actions untouched.
    [[nodiscard]] bool InputFor(std::int64_t tick, TTickInput& input) override {
        asked.push_back(tick);
        if (end && tick > *end) return false;
        input.Directions = next.Directions;
        input.Pointer = next.Pointer;
        input.Actions = std::move(next.Actions);
        // A moved-from vector may hold anything, so it is emptied explicitly; otherwise an action
        // could be handed out twice. Directions and pointer are copied and stay for the following
        // ticks.
        next.Actions.clear();
        return true;
    }
    TTickInput next;
    // The last tick that still gets input; with no value the source does not end.
    std::optional<std::int64_t> end;
    // Every tick number asked for, in order, with repeats.
    std::vector<std::int64_t> asked;
};

// Writes down what it is shown of each tick.
class LogSink final : public ITickSink {
public:
    // The log is held by reference, so several sinks can write to one list and show their order.
    // It has to outlive the sink.
    explicit LogSink(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void TickStarting(std::int64_t tick, const TTickInput& input) override {
        log_.push_back(name_ + " starting " + std::to_string(tick) + " actions " + std::to_string(input.Actions.size()));
        inputs.push_back(input);
    }
    // Reads the shots after the tick has run, so a click of that tick already shows in its own
    // line.
    void TickDone(std::int64_t tick, const TForm1& form) override {
        log_.push_back(name_ + " done " + std::to_string(tick) + " shots " + std::to_string(form.ShotsLeft));
    }
    std::vector<TTickInput> inputs;

private:
    std::vector<std::string>& log_;
    std::string name_;
};

// Everything of the game a tick or a handler can change, as text to compare.
std::string Snapshot(const test::GameRig& rig) {
    const TForm1& f = *rig.form;
    std::ostringstream out;
    // The casts make enum and byte-sized fields print as numbers rather than fail to print or come
    // out as characters.
    const auto sprite = [&out](const TSprite& s) {
        out << s.X << ',' << s.Y << ',' << s.PrevX << ',' << s.PrevY << ',' << int(s.Direction) << ','
            << int(s.AnimFrame) << ',' << int(s.AnimCounter) << ',' << s.Speed << ',' << s.Level << ','
            << s.Frozen << ',' << s.FreezeTicks << ';';
    };
    sprite(f.Actors[0]);
    sprite(f.Actors[1]);
    for (std::int32_t i = 0; i < f.Ghosts.Count(); ++i) sprite(f.Ghosts[i]);
    // The error count has to stay last: the test of a raising source cuts off the final character
    // to ignore it, which works while the count has one digit.
    out << " shots " << f.ShotsLeft << " score " << f.Score << " presents " << f.PresentsCollected << " mouse "
        << f.MousePos.X << ',' << f.MousePos.Y << " timer " << f.MainGameTimer.Enabled() << '/'
        << f.MainGameTimer.Interval() << " full " << f.DXDraw1.FullScreen << " message '" << f.GameOverMessage
        << "' inits " << rig.display.initializeCount << " frames " << rig.display.presentCount << " errors "
        << rig.errors.messages.size();
    return out.str();
}

// Holds only the level folder. The tests make their own rigs, because some of them play several
// games, and each writes its level before it calls Start.
class Runner : public testing::Test {
protected:
    test::ScopedLevelDir dir;

    // Two ghosts, the first under the pointer the rigs below start with.
    static constexpr const char* kLevel = "maze.bmp\nGhost:1.bmp,100,100;\nGhost:2.bmp,500,300;\n";
    // Creates the game with the pointer resting on (100, 100) and the level's ghosts standing still.
    static void Start(test::GameRig& rig) {
        // Set before the game is made, so that the aim rests on the first ghost from the
        // beginning.
        rig.pointer.pos = TPoint{100, 100};
        rig.Create(3);
        // A ghost that walked off would turn the later clicks into misses.
        for (std::int32_t i = 0; i < rig.form->Ghosts.Count(); ++i) rig.form->Ghosts[i].Speed = 0;
    }
};

TEST_F(Runner, AnActionQueuedForATickGivesTheGameItsHandlerGivesRightAway) {
    struct Case {
        const char* name;
        const char* map;
        std::map<int, std::vector<TTickAction>> at; // tick -> what came just before it
    };
    using enum TTickAction;
    // Both orders of a click and a switch appear, since actions of one moment must keep their
    // order. In the last case the ghost ends the game in tick 2, so the actions at 5 and 8 reach a
    // stopped game, and at 8 the click comes before the switch that revives it.
    const Case cases[] = {
        {"a click on a ghost", kLevel, {{5, {Click}}}},
        {"clicks on a ghost, then on the frozen ghost", kLevel, {{5, {Click}}, {6, {Click, Click}}}},
        {"a click with nothing under the aim", "maze.bmp\nGhost:1.bmp,400,100;\n", {{5, {Click}}, {9, {Click}}}},
        {"Alt+Enter before the first tick", kLevel, {{1, {AltEnter}}}},
        {"Alt+Enter twice mid-game", kLevel, {{7, {AltEnter}}, {9, {AltEnter}}}},
        {"Alt+Enter and a click in one moment", kLevel, {{6, {AltEnter, Click}}, {8, {Click, AltEnter}}}},
        {"Alt+Enter after a game over", "maze.bmp\nGhost:1.bmp,250,350;\n", {{5, {AltEnter}}, {8, {Click, AltEnter}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteStandardLevel(dir, c.map);
        // The two games are played one after the other, each from its own seeding, so they
        // draw the same random numbers.
        struct After {
            std::string state;
            std::vector<std::uint16_t> page;
        };
        // Plays 12 ticks in a new rig. With queue set, the actions wait for the runner to deliver
        // them in the next tick; without it, the handlers are called here, before that tick.
        // Nothing else differs between the two games.
        const auto play = [&](bool queue) {
            test::GameRig rig;
            Start(rig);
            std::vector<After> ticks;
            for (int tick = 1; tick <= 12; ++tick) {
                if (const auto it = c.at.find(tick); it != c.at.end()) {
                    for (const TTickAction action : it->second) {
                        if (queue)
                            rig.Queue(action);
                        else if (action == Click)
                            rig.form->DXDraw1Click();
                        else
                            rig.form->DXDraw1KeyUp(vk::Return, TShiftState{.Alt = true});
                    }
                }
                rig.Tick();
                // State and picture are kept for each tick, so a difference is reported at the
                // tick where it first appears and not only at the end.
                ticks.push_back(After{Snapshot(rig), rig.display.lastPage});
            }
            // The start tick and the ticks of a stopped game count as well, so every case gives
            // 12.
            EXPECT_EQ(rig.runner->Ticks(), 12);
            return ticks;
        };
        const std::vector<After> now = play(false);
        const std::vector<After> queued = play(true);
        for (std::size_t i = 0; i < now.size(); ++i) {
            ASSERT_EQ(queued[i].state, now[i].state) << "after tick " << i + 1;
            // Compared inside ASSERT_TRUE, so a mismatch names the tick without printing the
            // pixels.
            ASSERT_TRUE(queued[i].page == now[i].page) << "the picture after tick " << i + 1;
        }
    }
}

TEST_F(Runner, AFailingActionIsShownAndTheRestOfTheTickGoesOn) {
    test::WriteStandardLevel(dir, kLevel);
    test::GameRig rig;
    Start(rig);
    rig.Tick(3);
    rig.display.failNextInitialize = true;
    rig.Queue(TTickAction::AltEnter);
    // Queued behind the switch that fails, so it arrives only if the runner handles each action's
    // error by itself.
    rig.Queue(TTickAction::Click);
    const int frames = rig.display.presentCount;
    rig.Tick();
    ASSERT_EQ(rig.errors.messages.size(), 1u);
    EXPECT_EQ(rig.errors.messages[0], "Display mode cannot be changed (640x480 16bit)");
    // One less than the 15 shots the game starts with.
    EXPECT_EQ(rig.form->ShotsLeft, 14) << "the click after the failed switch still came";
    EXPECT_EQ(rig.runner->Ticks(), 4);
    EXPECT_EQ(rig.display.presentCount, frames) << "a failed switch leaves the timer off";
    // The display refuses one initialization only, so this switch succeeds and turns the timer on
    // again.
    rig.Queue(TTickAction::AltEnter);
    rig.Tick();
    EXPECT_EQ(rig.display.presentCount, frames + 1) << "the next switch lets the game go on";
    EXPECT_EQ(rig.errors.messages.size(), 1u);
}

TEST_F(Runner, ATickTheDisplayCannotDrawIsNotCountedAndTakesNoInput) {
    test::WriteStandardLevel(dir, kLevel);
    test::GameRig rig;
    Start(rig);
    std::vector<std::string> log;
    LogSink sink(log, "sink");
    rig.runner->AddSink(sink);
    rig.Tick(3);
    rig.display.lost = true;
    rig.display.focused = false;
    rig.Queue(TTickAction::Click);
    const int inits = rig.display.initializeCount;
    EXPECT_EQ(rig.runner->Tick(*rig.devices), TTickOutcome::StoodStill);
    EXPECT_EQ(rig.runner->Tick(*rig.devices), TTickOutcome::StoodStill);
    EXPECT_EQ(rig.runner->Ticks(), 3);
    // Input is asked for only when a tick can run. Taking it earlier would lose the click, since
    // the tick it belonged to never happened.
    EXPECT_EQ(rig.devices->Queued().size(), 1u) << "the click waits for a tick that runs";
    EXPECT_EQ(rig.form->ShotsLeft, 15);
    EXPECT_EQ(rig.display.initializeCount, inits) << "no rebuilding while another window has the focus";

    rig.display.focused = true;
    // The screen was still lost when this beat began, so the beat goes into the rebuild: no game
    // step runs, the count stays at 3 and the click keeps waiting.
    EXPECT_EQ(rig.runner->Tick(*rig.devices), TTickOutcome::StoodStill) << "the form had its tick to rebuild";
    EXPECT_EQ(rig.display.initializeCount, inits + 1);
    EXPECT_EQ(rig.runner->Tick(*rig.devices), TTickOutcome::Ran);
    EXPECT_EQ(rig.runner->Ticks(), 4);
    EXPECT_EQ(rig.form->ShotsLeft, 14);
    // The beats that stood still leave no lines, and the numbering goes on from 3 to 4 without a
    // gap. The waiting click shows as the one action of tick 4.
    const std::vector<std::string> expected{"sink starting 1 actions 0", "sink done 1 shots 15",
                                            "sink starting 2 actions 0", "sink done 2 shots 15",
                                            "sink starting 3 actions 0", "sink done 3 shots 15",
                                            "sink starting 4 actions 1", "sink done 4 shots 14"};
    EXPECT_EQ(log, expected);
}

TEST_F(Runner, TheStartTickAndTheTicksAfterAGameOverCountWhateverTheDisplayDoes) {
    test::WriteStandardLevel(dir, "maze.bmp\nGhost:1.bmp,250,350;\n");
    test::GameRig rig;
    Start(rig);
    // Lost before the very first tick, which counts all the same.
    rig.display.lost = true;
    EXPECT_EQ(rig.runner->Tick(*rig.devices), TTickOutcome::Ran) << "the start tick does not draw";
    rig.display.lost = false;
    rig.Tick(); // the ghost on the player ends the game
    ASSERT_FALSE(rig.form->MainGameTimer.Enabled());
    // With the timer off the tick draws nothing, so a lost display does not hold it back: start,
    // game over and this one make 3.
    rig.display.lost = true;
    EXPECT_EQ(rig.runner->Tick(*rig.devices), TTickOutcome::Ran);
    EXPECT_EQ(rig.runner->Ticks(), 3);
}

TEST_F(Runner, ASourceAtItsEndStopsTheTicks) {
    test::WriteStandardLevel(dir, kLevel);
    test::GameRig rig;
    Start(rig);
    HandSource source;
    source.end = 2;
    std::vector<std::string> log;
    LogSink sink(log, "sink");
    rig.runner->AddSink(sink);
    EXPECT_EQ(rig.runner->Tick(source), TTickOutcome::Ran);
    EXPECT_EQ(rig.runner->Tick(source), TTickOutcome::Ran);
    const std::string before = Snapshot(rig);
    // Left waiting in the source: a click that got through after the end would cost a shot and
    // change the snapshot.
    source.next.Actions = {TTickAction::Click};
    EXPECT_EQ(rig.runner->Tick(source), TTickOutcome::SourceDone);
    EXPECT_EQ(rig.runner->Tick(source), TTickOutcome::SourceDone);
    EXPECT_EQ(rig.runner->Ticks(), 2);
    EXPECT_EQ(Snapshot(rig), before);
    // Tick 3 is asked for twice, because a refused tick does not advance the count.
    EXPECT_EQ(source.asked, (std::vector<std::int64_t>{1, 2, 3, 3}));
    // Two lines for each of the two ticks that ran; the refused ones reach no sink.
    EXPECT_EQ(log.size(), 4u);
}

// A source or a sink that raises, for the runner's error boundary.
class FailingSource final : public ITickSource {
public:
    // Puts the tick into the message, so the test can tell which one the runner was asking for.
    [[nodiscard]] bool InputFor(std::int64_t tick, TTickInput&) override {
        ++asked;
        throw std::runtime_error("the script is gone at tick " + std::to_string(tick));
    }
    int asked = 0;
};

class FailingSink final : public ITickSink {
public:
    // Chooses which of the two calls raises; the other does nothing, so each half of the runner's
    // sink handling is tried alone.
    explicit FailingSink(bool onStart) : onStart_(onStart) {}
    void TickStarting(std::int64_t, const TTickInput&) override {
        if (onStart_) throw std::runtime_error("cannot write the recording");
    }
    void TickDone(std::int64_t, const TForm1&) override {
        if (!onStart_) throw std::runtime_error("cannot write the trace");
    }

private:
    bool onStart_;
};

TEST_F(Runner, ASourceThatRaisesIsShownOnceAndEndsLikeOneAtItsEnd) {
    test::WriteStandardLevel(dir, kLevel);
    test::GameRig rig;
    Start(rig);
    rig.Tick(2);
    const std::string before = Snapshot(rig);
    FailingSource source;
    // The exception stays inside the runner and the caller sees the same outcome as from a source
    // that has ended.
    EXPECT_EQ(rig.runner->Tick(source), TTickOutcome::SourceDone);
    ASSERT_EQ(rig.errors.messages.size(), 1u);
    // Two ticks ran before, so the source is asked for the third.
    EXPECT_EQ(rig.errors.messages[0], "the script is gone at tick 3");
    EXPECT_EQ(rig.runner->Ticks(), 2);
    // Nothing of the game moved; only the error count in the snapshot did.
    EXPECT_EQ(Snapshot(rig).substr(0, before.size() - 1), before.substr(0, before.size() - 1));
}

TEST_F(Runner, ASinkThatRaisesIsShownAndTheTickAndTheOtherSinksGoOn) {
    struct Case {
        bool onStart;
        const char* message;
    };
    for (const Case c : {Case{true, "cannot write the recording"}, Case{false, "cannot write the trace"}}) {
        SCOPED_TRACE(c.message);
        test::WriteStandardLevel(dir, kLevel);
        test::GameRig rig;
        Start(rig);
        std::vector<std::string> log;
        FailingSink failing(c.onStart);
        LogSink after(log, "after");
        // Added ahead of the logging sink, so the log fills up only if the runner carries on with
        // the next sink after an exception.
        rig.runner->AddSink(failing);
        rig.runner->AddSink(after);
        rig.Tick(2);
        rig.Queue(TTickAction::Click);
        rig.Tick();
        EXPECT_EQ(rig.runner->Ticks(), 3);
        EXPECT_EQ(rig.form->ShotsLeft, 14) << "the tick ran with its click";
        // One message for each of the three ticks: a sink that raised is called again on the next
        // tick, not dropped.
        EXPECT_EQ(rig.errors.messages, std::vector<std::string>(3, c.message));
        EXPECT_EQ(log.back(), "after done 3 shots 14");
        // A start and a done line for each of the three ticks, so the second sink missed nothing.
        EXPECT_EQ(log.size(), 6u);
    }
}

TEST_F(Runner, TheScreenIsReadOnceABeatAndTheFormOnlyReadsItBack) {
    test::WriteStandardLevel(dir, kLevel);
    test::GameRig rig;
    Start(rig);
    EXPECT_EQ(rig.display.pollCount, 0) << "making the game reads nothing of the screen";
    for (int beat = 1; beat <= 4; ++beat) {
        rig.Tick();
        EXPECT_EQ(rig.display.pollCount, beat);
    }
    // Asking the form about the screen between beats changes nothing and reads nothing.
    rig.display.lost = true;
    rig.display.focused = false;
    for (int i = 0; i < 3; ++i) {
        // The backend is lost and without focus by now, yet the form still answers from the state
        // read in the last beat. This keeps the answers the same throughout a beat.
        EXPECT_TRUE(rig.form->DXDraw1.CanDraw());
        EXPECT_TRUE(rig.form->DXDraw1.HasFocus());
    }
    EXPECT_EQ(rig.display.pollCount, 4);
    // The next beat reads the lost screen, and every question within it gets that answer.
    EXPECT_EQ(rig.runner->Tick(*rig.devices), TTickOutcome::StoodStill);
    // One more read for the beat that stood still, however often the screen was asked about within
    // it.
    EXPECT_EQ(rig.display.pollCount, 5);
    EXPECT_FALSE(rig.form->DXDraw1.CanDraw());
    EXPECT_FALSE(rig.form->DXDraw1.HasFocus());
}

TEST_F(Runner, AScreenThatFailsToComeBackIsShownAndTheBeatStandsStill) {
    // A backend whose screen cannot be brought back this beat.
    class BrokenScreen final : public IDisplayBackend {
    public:
        // Passes the calls on to the null backend, whose counters the test reads. It keeps a
        // reference, so the inner backend must live longer.
        explicit BrokenScreen(NullDisplayBackend& inner) : inner_(inner) {}
        void Initialize(const TDisplayRequest& request) override { inner_.Initialize(request); }
        // Raises in place of asking the inner backend, so the runner gets no display state at all
        // for that beat.
        [[nodiscard]] TDisplayState Poll() override {
            if (broken) throw std::runtime_error("the renderer could not be made again");
            return inner_.Poll();
        }
        void Present(const TSurface& surface) override { inner_.Present(surface); }
        void HideCursor() override {}
        bool broken = false;

    private:
        NullDisplayBackend& inner_;
    };
    test::WriteStandardLevel(dir, kLevel);
    NullDisplayBackend inner;
    BrokenScreen screen(inner);
    CollectingErrorSink errors;
    // Built through MakeGame so that the wrapped screen can be put in. The game is given pointers
    // to the screen and the error sink; both are declared earlier and so are destroyed after it.
    const auto game = app::MakeGame(
        app::TGameChoices{.DataDir = dir.Path().string(), .Seed = 3, .Display = &screen, .Errors = &errors});
    HandSource source;
    game->Runner().Tick(source);
    // The second tick is the first one that presents; after it the game is running and the frame
    // count has something to stand still at.
    game->Runner().Tick(source);
    ASSERT_TRUE(game->Form().MainGameTimer.Enabled());
    screen.broken = true;
    const int frames = inner.presentCount;
    EXPECT_EQ(game->Runner().Tick(source), TTickOutcome::StoodStill);
    EXPECT_EQ(errors.messages, std::vector<std::string>{"the renderer could not be made again"});
    EXPECT_EQ(inner.presentCount, frames);
    screen.broken = false;
    EXPECT_EQ(game->Runner().Tick(source), TTickOutcome::Ran);
    // The start tick, the first game step and the one after the repair; the beat with the broken
    // screen is not among them.
    EXPECT_EQ(game->Runner().Ticks(), 3);
    EXPECT_EQ(inner.presentCount, frames + 1);
}

TEST_F(Runner, TheFormReadsTheTicksDirectionsAndPointerAndNoDevice) {
    test::WriteStandardLevel(dir, "maze.bmp\n");
    test::GameRig rig;
    rig.Create(3);
    rig.keyboard.held = {vk::Down};   // the devices are not this tick's source
    rig.pointer.pos = TPoint{1, 1};
    HandSource source;
    source.next.Directions = dbUp | dbLeft;
    // Outside the 640 by 480 frame on both axes, to show that the form takes the position as given
    // and does not clamp it.
    source.next.Pointer = TPoint{-15, 600};
    rig.runner->Tick(source);
    // The first tick only starts the game; the second is a game step that uses the input. The
    // source repeats directions and pointer, so both get the same.
    rig.runner->Tick(source);
    EXPECT_EQ(rig.form->DXInput1.States, StatesOf(dbUp | dbLeft));
    // With up and left held together the player turns left, and the down key held on the keyboard
    // has no say.
    EXPECT_EQ(rig.form->Player().Direction, dirLeft);
    EXPECT_EQ(rig.form->MousePos, (TPoint{-15, 600}));
}

TEST_F(Runner, TheScheduleFollowsTheFormsTimer) {
    test::WriteStandardLevel(dir, "maze.bmp\nGhost:1.bmp,250,350;\n");
    test::GameRig rig;
    rig.Create(3);
    TGameRunner& runner = *rig.runner;
    EXPECT_EQ(runner.Interval(), 1u);
    std::uint64_t generation = runner.Generation();
    // Tells whether the generation changed since the last call and remembers the new one. Each
    // step must therefore be followed by its own call, or its change is put down to a later step.
    const auto restarted = [&] {
        const bool changed = runner.Generation() != generation;
        generation = runner.Generation();
        return changed;
    };
    rig.Tick();
    EXPECT_EQ(runner.Interval(), 25u);
    EXPECT_TRUE(restarted()) << "the frame clock starts its own period";
    rig.Tick(); // the ghost on the player ends the game
    EXPECT_FALSE(rig.form->MainGameTimer.Enabled());
    // Stopping the timer changes the generation too, so whoever schedules the ticks can notice a
    // stop as well as a start.
    EXPECT_TRUE(restarted());
    rig.Tick();
    EXPECT_FALSE(restarted()) << "a tick of a stopped game changes nothing";
    rig.Queue(TTickAction::AltEnter);
    rig.Tick();
    EXPECT_TRUE(restarted()) << "the switch restarts the period";
    EXPECT_EQ(runner.Interval(), 25u);
}

} // namespace
} // namespace yr
