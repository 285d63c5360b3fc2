// The sounds a tick makes, read from the form's state before and after it: first as a table of
// state changes, then from whole games driven tick by tick.
#include "app/Trace.h"
#include "game/SoundEvents.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace yr {
namespace {

using S = TSound;

// Clicks are queued ahead of the Alt+Enter. With n = 0 and altEnter set, the input holds the
// Alt+Enter alone.
TTickInput Clicks(int n, bool altEnter = false) {
    TTickInput input;
    for (int i = 0; i < n; ++i) input.Actions.push_back(TTickAction::Click);
    if (altEnter) input.Actions.push_back(TTickAction::AltEnter);
    return input;
}

// A running game: 15 shots, no present, two ghosts, neither frozen.
TSoundSnapshot Running() {
    TSoundSnapshot s;
    s.ShotsLeft = 15;
    s.PlayerSpeed = 5;
    s.GhostFrozen = {false, false};
    s.TimerGeneration = 4;
    return s;
}

// The snapshot is taken by value, so the one passed in keeps its state and `run` and `present` can
// serve as the base of many cases.
template <typename Change> TSoundSnapshot With(TSoundSnapshot s, Change change) {
    change(s);
    return s;
}

// The two snapshots and the input are all SoundsOfTick gets, so each row must be decidable from
// them. The lists are compared in order, and that order is not the order of events: when a
// restarted game ends at once, GameOver still stands before Restart.
TEST(SoundsOfTick, EachChangeOfStateGivesItsSound) {
    const TSoundSnapshot run = Running();
    // A present counts as on the board while its ticks are above zero. The kind alone says
    // nothing, as the row that sets kind 3 without any ticks shows.
    const TSoundSnapshot present = With(run, [](auto& s) { s.PresentTicksLeft = 40, s.PresentKind = 1; });
    // The end of the game moves the timer generation from 4 to 5. The restart rows go on from
    // there: 7 for a game that runs again, 8 for one that has ended again. Over is true before and
    // after in that last row, so the generation is what tells it from a failed Alt+Enter, where it
    // stays 5.
    const TSoundSnapshot over = With(run, [](auto& s) { s.Over = true, s.TimerGeneration = 5; });
    // A pickup leaves the ticks at -1, whereas a present that runs out goes from 1 to 0; that
    // keeps PresentGone out of the pickup rows. `shotsBack` is the net change in shots: with a
    // click and ammunition in one tick it is 0 (15 - 1 + 1 = 15), and the shot must be heard all
    // the same. Without a click it is 1, and 16 shots are left.
    const auto pickup = [&](std::int32_t kind, int shotsBack = 0) {
        return With(run, [=](auto& s) {
            s.PresentTicksLeft = -1, s.PresentKind = kind, s.PresentsCollected = 1, s.ShotsLeft += shotsBack;
        });
    };
    struct Case {
        const char* what;
        TSoundSnapshot before;
        TTickInput input;
        TSoundSnapshot after;
        std::vector<TSound> sounds;
    };
    // Clicks are weighed against the shots used up: two clicks with 15 going to 14 are a shot and
    // a miss, with 15 going to 13 two hits that sound once. Stop and TNT leave the ghosts in the
    // same state, so the present's kind has to choose the sound. A skull lengthens GhostFrozen
    // from two to three, and the new entry has no earlier state to thaw from.
    const Case cases[] = {
        {"a quiet tick", run, {}, run, {}},
        {"a shot", run, Clicks(1), With(run, [](auto& s) { s.ShotsLeft = 14; }), {S::Shot}},
        {"a click on nothing", run, Clicks(1), run, {S::Miss}},
        {"a shot and a miss in one tick", run, Clicks(2), With(run, [](auto& s) { s.ShotsLeft = 14; }),
         {S::Shot, S::Miss}},
        {"two shots sound once", run, Clicks(2), With(run, [](auto& s) { s.ShotsLeft = 13; }), {S::Shot}},
        {"a click without shots", With(run, [](auto& s) { s.ShotsLeft = 0; }), Clicks(1),
         With(run, [](auto& s) { s.ShotsLeft = 0; }), {S::Miss}},
        {"a shot paid back by ammunition in the same tick", present, Clicks(1), pickup(pkAmmo), {S::Shot, S::PickupAmmo}},
        {"ammunition without a click", present, {}, pickup(pkAmmo, 1), {S::PickupAmmo}},
        {"a present appears", run, {}, present, {S::PresentAppear}},
        {"a present runs out", With(present, [](auto& s) { s.PresentTicksLeft = 1; }), {},
         With(present, [](auto& s) { s.PresentTicksLeft = 0; }), {S::PresentGone}},
        {"a present counts down", present, {}, With(present, [](auto& s) { s.PresentTicksLeft = 39; }), {}},
        {"a placing that gives no time is no present", run, {}, With(run, [](auto& s) { s.PresentKind = 3; }), {}},
        {"coin", present, {}, pickup(pkCoin), {S::PickupCoin}},
        {"skull", present, {}, With(pickup(pkSkull), [](auto& s) { s.GhostFrozen.push_back(false); }),
         {S::PickupSkull}},
        {"speed down", present, {}, With(pickup(pkSpeedDown), [](auto& s) { s.PlayerSpeed = 4; }), {S::PickupSlower}},
        {"speed up", present, {}, With(pickup(pkSpeedUp), [](auto& s) { s.PlayerSpeed = 6; }), {S::PickupFaster}},
        {"stop", present, {}, With(pickup(pkStop), [](auto& s) { s.GhostFrozen = {true, true}; }), {S::PickupStop}},
        {"TNT", present, {}, With(pickup(pkTNT), [](auto& s) { s.GhostFrozen = {true, true}; }), {S::PickupTnt}},
        {"a kind without an effect is picked up silently", present, {}, pickup(9), {}},
        {"a ghost takes the present", present, {}, With(present, [](auto& s) { s.PresentCarried = true; }),
         {S::GhostCarry}},
        {"a ghost goes on carrying it", With(present, [](auto& s) { s.PresentCarried = true; }), {},
         With(present, [](auto& s) { s.PresentCarried = true; }), {}},
        {"a present placed on a ghost is not yet carried", run, {},
         With(present, [](auto& s) { s.PresentCarried = true; }), {S::PresentAppear}},
        {"a ghost thaws", With(run, [](auto& s) { s.GhostFrozen = {false, true}; }), {}, run, {S::GhostThaw}},
        {"two ghosts thaw at once", With(run, [](auto& s) { s.GhostFrozen = {true, true}; }), {}, run,
         {S::GhostThaw}},
        {"the skull's ghost comes unfrozen", run, {}, With(run, [](auto& s) { s.GhostFrozen.push_back(false); }), {}},
        {"the game ends", run, {}, over, {S::GameOver}},
        {"it stays over", over, {}, over, {}},
        {"Alt+Enter lets it go on", over, Clicks(0, true), With(run, [](auto& s) { s.TimerGeneration = 7; }),
         {S::Restart}},
        {"and it ends again at once", over, Clicks(0, true), With(over, [](auto& s) { s.TimerGeneration = 8; }),
         {S::GameOver, S::Restart}},
        {"an Alt+Enter that failed", over, Clicks(0, true), over, {}},
        {"Alt+Enter while playing", run, Clicks(0, true), With(run, [](auto& s) { s.TimerGeneration = 6; }), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SoundsOfTick(c.before, c.input, c.after), c.sounds);
    }
}

// What an output was asked to play, by the tick it was asked in (counted from 1).
class HeardOutput final : public ISoundOutput {
public:
    // The sounds of a tick arrive before its TickPassed, so the tick in progress is `ticks` + 1:
    // during the first tick `ticks` is still 0 and the sound is filed under 1. That makes the
    // numbers agree with the runner's own count once the tick is done.
    void Play(TSound sound) override { heard.emplace_back(ticks + 1, sound); }
    void Apply(const TSoundSettings&) override {}
    void TickPassed() override { ++ticks; }
    [[nodiscard]] std::vector<TSound> At(std::int64_t tick) const {
        std::vector<TSound> sounds;
        for (const auto& [t, s] : heard)
            if (t == tick) sounds.push_back(s);
        return sounds;
    }
    std::vector<std::pair<std::int64_t, TSound>> heard;
    std::int64_t ticks = 0;
};

class SoundsOfAGame : public testing::Test {
protected:
    // A game on the small standard level with `mapLines`, ghosts standing still, its first
    // tick run with the sound already listening.
    TForm1& Start(const std::string& mapLines) {
        rig.pointer.pos = {600, 440};
        TForm1& form = rig.CreateOn(dir, mapLines, 5);
        // The listener needs the form, which exists only after CreateOn. It is added before the
        // first tick so that the output's count and the runner's start together; added later, At
        // would look under the wrong tick.
        events.emplace(form, heard);
        rig.runner->AddSink(*events);
        rig.Tick();
        // Ghosts that stand still keep the places the tests give them, so no chance meeting adds a
        // sound.
        for (int i = 0; i < form.Ghosts.Count(); ++i) form.Ghosts[i].Speed = 0;
        return form;
    }
    // Returns the sounds of the last tick run. After Next(3) those of the first two remain in
    // `heard` but are not part of the result.
    [[nodiscard]] std::vector<TSound> Next(int ticks = 1) {
        rig.Tick(ticks);
        return heard.At(rig.runner->Ticks());
    }

    test::ScopedLevelDir dir;
    test::GameRig rig;
    HeardOutput heard;
    // Optional because it can be made only once Start has a form to listen to.
    std::optional<TSoundEvents> events;
};

TEST_F(SoundsOfAGame, ShotsMissesAndAThaw) {
    TForm1& form = Start("Ghost:1.bmp,100,100;\n");
    // The pointer moves a tick before the click is queued, so the silent move and the shot are
    // checked apart.
    rig.pointer.pos = {100, 100};
    EXPECT_EQ(Next(), std::vector<TSound>{}) << "the crosshair moves silently";
    rig.Queue(TTickAction::Click);
    EXPECT_EQ(Next(), std::vector<TSound>{S::Shot});
    ASSERT_TRUE(form.Ghosts[0].Frozen);
    rig.Queue(TTickAction::Click);
    EXPECT_EQ(Next(), std::vector<TSound>{S::Miss}) << "a frozen ghost takes no shot";
    // With three ticks left the ghost is still frozen after two, and the third thaws it.
    form.Ghosts[0].FreezeTicks = 3;
    EXPECT_EQ(Next(2), std::vector<TSound>{});
    EXPECT_EQ(Next(), std::vector<TSound>{S::GhostThaw});
    EXPECT_EQ(heard.ticks, rig.runner->Ticks()) << "every tick passes once on the output";
}

TEST_F(SoundsOfAGame, APresentAppearsAndRunsOut) {
    TForm1& form = Start("PowerUp:1\nPowerUpTimer:2\nPowerUpDuration:4\n");
    std::int64_t appeared = 0;
    // The tick of placing depends on the random draws, so it is searched for. The loop ends at the
    // first tick whose sole sound is PresentAppear, and the countdown from 4 is then measured from
    // that tick.
    for (int i = 0; i < 200 && appeared == 0; ++i)
        if (Next() == std::vector<TSound>{S::PresentAppear}) appeared = rig.runner->Ticks();
    ASSERT_NE(appeared, 0) << "no present within 200 ticks";
    ASSERT_TRUE(form.ThePowerUp.OnBoard());
    EXPECT_EQ(Next(3), std::vector<TSound>{});
    EXPECT_EQ(Next(), std::vector<TSound>{S::PresentGone}) << "the fourth tick after placing ends it";
}

// Each kind's pickup, the chest as the kind it turns into; the player walks onto a present
// moved under it.
TEST(SoundsOfPickups, EveryKindHasItsSound) {
    // The chest has no entry, because it is heard as the kind it becomes. For a kind that is not
    // listed soundOf gives an empty list.
    const std::pair<std::int32_t, TSound> kinds[] = {
        {pkCoin, S::PickupCoin},        {pkAmmo, S::PickupAmmo},      {pkSkull, S::PickupSkull},
        {pkSpeedDown, S::PickupSlower}, {pkSpeedUp, S::PickupFaster}, {pkStop, S::PickupStop},
        {pkTNT, S::PickupTnt}};
    const auto soundOf = [&](std::int32_t kind) -> std::vector<TSound> {
        for (const auto& [k, sound] : kinds)
            if (k == kind) return {sound};
        return {};
    };
    for (const std::int32_t kind : {1, 2, 3, 4, 5, 6, 7, 8}) {
        SCOPED_TRACE(kind);
        // A new folder, rig and output for each kind start the tick count and the collected
        // presents afresh.
        test::ScopedLevelDir dir;
        test::GameRig rig;
        HeardOutput out;
        TForm1& form = rig.CreateOn(dir, "Ghost:1.bmp,600,40;\nPowerUp:" + std::to_string(kind) +
                                             "\nPowerUpTimer:2\nPowerUpDuration:500\n",
                                    9);
        TSoundEvents listening(form, out);
        rig.runner->AddSink(listening);
        rig.Tick();
        form.Ghosts[0].Speed = 0;
        // The duration of 500 outlasts this search of at most 200 ticks, so the present is still
        // there when it is moved.
        for (int i = 0; i < 200 && !form.ThePowerUp.OnBoard(); ++i) rig.Tick();
        ASSERT_TRUE(form.ThePowerUp.OnBoard());
        form.ThePowerUp.X = form.Player().X;
        form.ThePowerUp.Y = form.Player().Y;
        // The count must go up by one in the next tick, which proves that the pickup took place
        // before its sound is judged.
        const std::int32_t collected = form.PresentsCollected;
        rig.Tick();
        ASSERT_EQ(form.PresentsCollected, collected + 1);
        if (kind == pkChest) {
            EXPECT_NE(form.ThePowerUp.Kind, pkChest);
        }
        // The kind is read after the pickup: for a chest it has changed by then, and the loop's
        // `kind` would name the wrong sound.
        EXPECT_EQ(out.At(rig.runner->Ticks()), soundOf(form.ThePowerUp.Kind));
    }
}

TEST_F(SoundsOfAGame, AGhostTakesThePresent) {
    TForm1& form = Start("Ghost:1.bmp,300,100;\nPowerUp:1\nPowerUpTimer:2\nPowerUpDuration:500\n");
    for (int i = 0; i < 200 && !form.ThePowerUp.OnBoard(); ++i) rig.Tick();
    ASSERT_TRUE(form.ThePowerUp.OnBoard());
    // The ghost had its own speed during Start's first tick and may have moved, so it is put back
    // at a known place.
    form.Ghosts[0].X = 300;
    form.Ghosts[0].Y = 100;
    form.ThePowerUp.X = 320; // touching the ghost's right half, not yet on its centre
    form.ThePowerUp.Y = 100;
    EXPECT_EQ(Next(), std::vector<TSound>{S::GhostCarry});
    // Once taken, the present moves from 320 to the ghost's own X.
    EXPECT_EQ(form.ThePowerUp.X, 300);
    EXPECT_EQ(Next(), std::vector<TSound>{}) << "carrying on is no new sound";
}

TEST_F(SoundsOfAGame, GameOverAndTheRestartAfterIt) {
    TForm1& form = Start("Ghost:1.bmp,100,100;\n");
    form.Ghosts[0].X = form.Player().X;
    form.Ghosts[0].Y = form.Player().Y;
    EXPECT_EQ(Next(), std::vector<TSound>{S::GameOver});
    EXPECT_EQ(Next(), std::vector<TSound>{}) << "it is said once";
    // Alt+Enter lets the game go on; the ghost still stands on the player, so it ends again.
    rig.Queue(TTickAction::AltEnter);
    EXPECT_EQ(Next(), (std::vector<TSound>{S::GameOver, S::Restart}));
    // With the ghost away from the player nothing ends the game again, so Restart is heard alone.
    form.Ghosts[0].X = 500;
    rig.Queue(TTickAction::AltEnter);
    EXPECT_EQ(Next(), std::vector<TSound>{S::Restart});
    EXPECT_TRUE(form.MainGameTimer.Enabled());
}

// Listening changes nothing: the same game with and without sound ends in the same state.
TEST(SoundListens, TheGameIsTheSameWithAndWithoutIt) {
    // The listener is built in both runs and only AddSink differs. Seed and inputs are the same,
    // and the inputs depend on `t` alone: at t = 100 the pointer is at (500, 20), Right is held,
    // since 100 % 90 = 10 is below 45, and no click is queued.
    const auto play = [](bool listen) {
        test::ScopedLevelDir dir;
        test::GameRig rig;
        HeardOutput out;
        TForm1& form = rig.CreateOn(dir, "Ghost:1.bmp,100,100;\nGhost:2.bmp,500,300;\nPowerUp:1\nPowerUp:2\nPowerUp:3\nPowerUp:4\n"
                                         "PowerUp:5\nPowerUp:6\nPowerUp:7\nPowerUp:8\n"
                                         "PowerUpTimer:3\nPowerUpDuration:60\n", 21);
        TSoundEvents events(form, out);
        if (listen) rig.runner->AddSink(events);
        for (int t = 0; t < 600; ++t) {
            rig.pointer.pos = {(t * 37) % 640, (t * 53) % 480};
            rig.keyboard.held = {t % 90 < 45 ? vk::Right : vk::Left};
            if (t % 7 == 0) rig.Queue(TTickAction::Click);
            rig.Tick();
        }
        return std::make_pair(app::TraceLine(form, rig.runner->Ticks()), out.heard.size());
    };
    const auto [silent, none] = play(false);
    const auto [heard, some] = play(true);
    EXPECT_EQ(silent, heard);
    // Without AddSink nothing may reach the output, so the first run really was the silent one.
    EXPECT_EQ(none, 0u);
    EXPECT_GT(some, 0u) << "the run was meant to make some sound";
}

} // namespace
} // namespace yr
