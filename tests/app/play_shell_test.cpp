// The shell around the game in its window: a pause that leaves the game exactly as it was, a
// focus lost that pauses when the settings say so, and the first game over entered in the
// level's table and shown over the picture, never on the game's own surface.
#include "app/PlayShell.h"
#include "app/Trace.h"
#include "platform/NullPlatform.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace yr::app {
namespace {

// The runner walks left from (250, 350) into a ghost standing at (100, 350) between two walls.
const char* const kLevel = "maze.bmp\nRect:0,300,640,340;\nRect:0,400,640,440;\nGhost:1.bmp,100,350;\n";

// A whole game run without a window: the shell is driven through Beats and its key calls, while
// the tests set input by changing keyboard, pointer and screen.focused. The lambda given to the
// shell captures this, so the object has to stay where it was built.
struct ShellGame {
    explicit ShellGame(const test::ScopedLevelDir& dir, TScoreStore* store = nullptr, bool pauseOnFocusLoss = true,
                       std::string name = "tester")
        : shellDisplay(screen, &text) {
        // The fixed seed makes two rigs on the same folder play alike, which the pause test relies
        // on. It equals the seed given to keeper, and the score entry is checked against it.
        game = MakeGame(TGameChoices{.DataDir = dir.Path().string(),
                                     .LevelFile = (dir.Path() / "Map.map").string(),
                                     .StartDir = dir.Path().string(),
                                     .Seed = 99,
                                     .Display = &shellDisplay,
                                     .Text = &text,
                                     .Errors = &errors,
                                     .Keyboard = &keyboard,
                                     .Pointer = &pointer});
        // Added before the first beat, so the keeper follows the run from its start.
        game->Runner().AddSink(keeper);
        session.emplace(*game);
        // The level id is fixed here and not worked out from the files. Tests that read the store
        // must use the same name and hash to find the table this shell writes to.
        shell.emplace(*session, shellDisplay, &keeper,
                      TScoring{.Store = store,
                               .Level = [] { return TLevelId{.Name = "Shell", .Hash = "00000000000000cc"}; },
                               .Name = [name] { return name; }},
                      pauseOnFocusLoss, [this](const std::string& m) { reports.push_back(m); });
        pointer.pos = {600, 60};
    }
    // A beat is one call of the shell's Tick, not always one tick of the game: while paused, beats
    // pass and the runner's count stands still.
    void Beats(int n) {
        for (int i = 0; i < n; ++i) shell->Tick();
    }
    // The tick count is part of the line, so a step counted by mistake shows up even if nothing on
    // the field moved.
    [[nodiscard]] std::string State() const { return TraceLine(game->Form(), game->Runner().Ticks()); }
    // The text has to lie within one overlay line; a phrase spread over two lines is not found.
    [[nodiscard]] bool OverlayHas(std::string_view text) const {
        const auto& lines = shellDisplay.Overlay();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }

    // The order of these fields matters. shellDisplay is built from screen and text, and game
    // keeps pointers to the devices above it, so they must be made before it and destroyed after
    // it.
    NullDisplayBackend screen;
    RecordingTextRenderer text;
    CollectingErrorSink errors;
    TestKeyboard keyboard;
    TestPointer pointer;
    TShellDisplay shellDisplay;
    std::unique_ptr<TGame> game;
    TScoreKeeper keeper{99};
    // Optional because the session needs the finished game, which is made only in the
    // constructor's body; the shell in turn needs the session.
    std::optional<TWindowSession> session;
    std::optional<TPlayShell> shell;
    std::vector<std::string> reports;
};

class PlayShell : public testing::Test {
protected:
    // Runs before each test with a new folder, so no test sees another's level or scores.
    void SetUp() override { test::WriteStandardLevel(dir, kLevel); }
    test::ScopedLevelDir dir;
};

TEST_F(PlayShell, APauseTakesNoStepAndNoInputSoTheGameIsTheOneItWouldHaveBeen) {
    ShellGame plain(dir);
    ShellGame paused(dir);
    std::vector<std::string> plainStates;
    for (int t = 1; t <= 30; ++t) {
        // Nothing is held for the first four steps and Right from the fifth on. The paused run
        // below follows the same plan step for step.
        plain.keyboard.held = t >= 5 ? std::set<std::uint32_t>{vk::Right} : std::set<std::uint32_t>{};
        plain.Beats(1);
        plainStates.push_back(plain.State());
    }
    std::vector<std::string> pausedStates;
    for (int t = 1; t <= 30; ++t) {
        paused.keyboard.held = t >= 5 ? std::set<std::uint32_t>{vk::Right} : std::set<std::uint32_t>{};
        // Nine steps are done here. The pause falls before the tenth, which is taken after
        // resuming, so both runs still record 30 states.
        if (t == 10) {
            paused.shell->KeyDown(vk::P, {});
            ASSERT_TRUE(paused.shell->Paused());
            paused.shell->KeyRepeat(vk::P, {});
            EXPECT_TRUE(paused.shell->Paused()) << "holding P pauses once, it does not flicker";
            const std::string before = paused.State();
            const std::vector<std::uint16_t> surfaceBefore = paused.game->Form().DXDraw1.Surface().Pixels();
            // What the player does while paused goes nowhere.
            paused.keyboard.held = {vk::Left, vk::Up};
            paused.shell->Click();
            paused.shell->KeyDown(vk::Return, TShiftState{.Alt = true});
            paused.Beats(25);
            EXPECT_EQ(paused.State(), before) << "nothing moved and no tick was counted";
            EXPECT_EQ(paused.game->Form().DXDraw1.Surface().Pixels(), surfaceBefore);
            EXPECT_TRUE(paused.OverlayHas("Paused"));
            EXPECT_NE(paused.screen.lastPage, surfaceBefore) << "the screen shows the overlay";
            // Right has to be held again before resuming, since the plain run holds it at step 10;
            // with Left and Up still down the two runs would part.
            paused.keyboard.held = {vk::Right};
            paused.shell->KeyDown(vk::P, {});
            EXPECT_FALSE(paused.shell->Paused());
            EXPECT_TRUE(paused.shellDisplay.Overlay().empty());
        }
        paused.Beats(1);
        pausedStates.push_back(paused.State());
    }
    EXPECT_EQ(pausedStates, plainStates);
    EXPECT_EQ(paused.game->Form().DXDraw1.Surface().Pixels(), plain.game->Form().DXDraw1.Surface().Pixels());
    EXPECT_EQ(paused.screen.lastPage, plain.screen.lastPage) << "back to the game's own picture";
}

TEST_F(PlayShell, LosingTheFocusPausesOnlyWhenTheSettingSaysSo) {
    for (const bool setting : {true, false}) {
        SCOPED_TRACE(setting);
        ShellGame g(dir, nullptr, setting);
        g.Beats(5);
        g.screen.focused = false;
        // The focus is looked at during a beat, so one has to pass before the pause shows. With
        // the setting off this beat is an ordinary tick, which is why the count is taken after it.
        g.Beats(1);
        EXPECT_EQ(g.shell->Paused(), setting);
        const std::int64_t ticks = g.game->Runner().Ticks();
        g.Beats(5);
        EXPECT_EQ(g.game->Runner().Ticks(), setting ? ticks : ticks + 5);
        g.screen.focused = true;
        g.Beats(3);
        EXPECT_EQ(g.shell->Paused(), setting) << "coming back does not resume by itself";
    }
}

TEST_F(PlayShell, TheFirstGameOverIsEnteredAndShownMarkedAndPlayOnAfterItIsNot) {
    TScoreStore store((dir.Path() / "scores").string());
    const TLevelId level{.Name = "Shell", .Hash = "00000000000000cc"};
    // Two earlier games: one better and one worse than any score this one can make.
    (void)store.Add(level, TScoreEntry{.Name = "best", .Score = 1'000'000, .Date = "2026-01-01T00:00:00Z"}, "r");
    (void)store.Add(level, TScoreEntry{.Name = "worst", .Score = -1, .Date = "2026-01-01T00:00:00Z"}, "r");
    ShellGame g(dir, &store);
    g.keyboard.held = {vk::Left};
    // Stops at the first result. The limit of 400 beats turns a runner that never meets the ghost
    // into a failed assertion instead of an endless loop.
    for (int t = 0; t < 400 && !g.keeper.Result(); ++t) g.Beats(1);
    ASSERT_TRUE(g.keeper.Result().has_value()) << "the runner has to meet the ghost";
    const std::vector<std::uint16_t> gameSurface = g.game->Form().DXDraw1.Surface().Pixels();

    // Place counts from zero: 1 is the second entry, between "best" and "worst", and the overlay
    // shows it as "Place 2".
    ASSERT_EQ(g.shell->Place(), std::optional<std::size_t>(1));
    const TScoreTable table = store.Read(level).Table;
    ASSERT_EQ(table.Entries.size(), 3u);
    EXPECT_EQ(table.Entries[1].Name, "tester");
    EXPECT_EQ(table.Entries[1].Score, g.keeper.Result()->Score);
    EXPECT_EQ(table.Entries[1].Seed, 99u);
    EXPECT_TRUE(g.shell->TableShown());
    EXPECT_TRUE(g.OverlayHas("Place 2 of the best"));
    EXPECT_TRUE(g.OverlayHas("->  2  tester"));
    EXPECT_NE(g.screen.lastPage, gameSurface) << "the table is over the picture on screen";
    g.Beats(3);
    EXPECT_EQ(g.game->Form().DXDraw1.Surface().Pixels(), gameSurface) << "and never on the game's surface";

    // Tab hides it and shows it again, once a press.
    g.shell->KeyDown(vk::Tab, {});
    EXPECT_FALSE(g.shell->TableShown());
    g.shell->KeyRepeat(vk::Tab, {});
    EXPECT_FALSE(g.shell->TableShown());
    // No beat has passed since Tab was pressed, so the key itself has to put the bare picture back
    // on screen.
    EXPECT_EQ(g.screen.lastPage, gameSurface);
    g.shell->KeyDown(vk::Tab, {});
    EXPECT_TRUE(g.OverlayHas("->  2  tester"));

    // Alt+Enter lets the game go on; the ghost still touches, so it ends again at once.
    g.shell->KeyDown(vk::Return, TShiftState{.Alt = true});
    g.keyboard.held = {vk::Right};
    g.Beats(20);
    EXPECT_TRUE(g.keeper.Continued());
    EXPECT_TRUE(g.OverlayHas("not scored"));
    EXPECT_EQ(store.Read(level).Table.Entries.size(), 3u) << "no second entry";
    // The message after << is evaluated only when the check fails, and then reports has a first
    // element to show.
    EXPECT_TRUE(g.reports.empty()) << g.reports.front();
}

TEST_F(PlayShell, TabShowsTheTableAtAnyTimeAndAStoreThatFailsIsReportedNotFatal) {
    TScoreStore store((dir.Path() / "scores").string());
    const TLevelId level{.Name = "Shell", .Hash = "00000000000000cc"};
    (void)store.Add(level, TScoreEntry{.Name = "earlier", .Score = 70, .Date = "2026-01-01T00:00:00Z"}, "r");
    ShellGame g(dir, &store);
    g.Beats(3);
    // No game has ended yet, so the table shown comes from what the store already held.
    g.shell->KeyDown(vk::Tab, {});
    EXPECT_TRUE(g.OverlayHas("earlier"));
    EXPECT_TRUE(g.OverlayHas("Best scores on Shell"));

    // The folder turns into a file: the game still ends, says why nothing was saved, goes on.
    test::ScopedLevelDir other;
    // The store is given a path where nothing exists yet. The next line puts a plain file there,
    // so the scores folder cannot be made when the game over is entered.
    TScoreStore broken((other.Path() / "file").string());
    other.WriteText("file", "not a folder");
    ShellGame h(dir, &broken);
    h.keyboard.held = {vk::Left};
    for (int t = 0; t < 400 && !h.keeper.Result(); ++t) h.Beats(1);
    ASSERT_TRUE(h.keeper.Result().has_value());
    EXPECT_TRUE(h.OverlayHas("could not be saved"));
    // One failed save gives one report, besides the line in the overlay.
    ASSERT_EQ(h.reports.size(), 1u);
    EXPECT_NE(h.reports[0].find("cannot make the scores folder"), std::string::npos) << h.reports[0];
    h.Beats(5);

    // Without a name (no --name, no valid login name) the game is played but not entered.
    ShellGame nameless(dir, &store, true, "");
    nameless.keyboard.held = {vk::Left};
    for (int t = 0; t < 400 && !nameless.keeper.Result(); ++t) nameless.Beats(1);
    ASSERT_TRUE(nameless.keeper.Result().has_value());
    EXPECT_TRUE(nameless.OverlayHas("Not saved"));
    ASSERT_EQ(nameless.reports.size(), 1u);
    EXPECT_NE(nameless.reports[0].find("give --name"), std::string::npos);
    // Still only "earlier": g never reached a game over, h wrote to the other store, and the
    // nameless game was not entered.
    EXPECT_EQ(store.Read(level).Table.Entries.size(), 1u);
}

} // namespace
} // namespace yr::app
