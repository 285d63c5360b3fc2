// The one way a game is made: the seed rule, the null twins that stand in for what a driver
// leaves out, and a game that fails to start never handed out.
#include "app/GameBuilder.h"
#include "app/EventSource.h"
#include "app/Trace.h"
#include "platform/Errors.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace yr::app {
namespace {

using yr::test::ScopedLevelDir;

TEST(GameBuilder, TheSeedAskedForWinsThenTheReplaysThenTheClock) {
    struct Case {
        std::optional<std::uint64_t> asked;
        std::optional<std::uint64_t> replayed;
        std::uint64_t expected;
    };
    const Case cases[] = {
        {7, std::nullopt, 7},
        {7, 9, 7},
        {std::nullopt, 9, 9},
        {0, 9, 0},  // a seed of 0 is a seed like any other
        {std::nullopt, 0, 0},
        {UINT64_MAX, std::nullopt, UINT64_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "asked " << c.asked.value_or(42) << " replayed " << c.replayed.value_or(42));
        EXPECT_EQ(ChooseSeed(c.asked, c.replayed), c.expected);
    }
    // From the clock: two games started apart in time get other seeds.
    const std::uint64_t first = ChooseSeed(std::nullopt);
    std::uint64_t second = first;
    for (int i = 0; i < 1000 && second == first; ++i) second = ChooseSeed(std::nullopt, std::nullopt);
    EXPECT_NE(first, second);
}

TEST(GameBuilder, AGameGivenOnlyItsLevelRunsOnNullTwinsAndSaysItsErrorsOnStandardError) {
    ScopedLevelDir dir;
    yr::test::WriteStandardLevel(dir, "maze.bmp\nGhost:1.bmp,100,100;\n");
    const auto game = MakeGame(TGameChoices{.DataDir = dir.Path().string(), .Seed = 12});
    EXPECT_EQ(game->Seed(), 12u);
    EXPECT_EQ(game->Devices(), nullptr) << "no devices were asked for";
    const TInputEvents none;
    TEventSource idle(none);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(game->Runner().Tick(idle), TTickOutcome::Ran);
    EXPECT_EQ(game->Runner().Ticks(), 5);
    EXPECT_FALSE(game->Form().DXDraw1.Surface().Pixels().empty()) << "the null display still has its surface";

    testing::internal::CaptureStderr();
    game->Form().Errors().ShowError("shown");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "yulerunner: shown\n");
}

TEST(GameBuilder, TheSameChoicesMakeTheSameGameAndAnotherSeedAnother) {
    ScopedLevelDir dir;
    yr::test::WriteStandardLevel(dir, "maze.bmp\nGhost:1.bmp,100,100;\nGhost:2.bmp,500,100;\nPowerUpTimer:5\n"
                                      "PowerUpDuration:40\nPowerUp:1\n");
    const TGameChoices choices{.DataDir = dir.Path().string(), .Seed = 77};
    TGameChoices other = choices;
    other.Seed = 78;
    const auto a = MakeGame(choices);
    const auto b = MakeGame(choices);
    const auto c = MakeGame(other);
    const TInputEvents none;
    TEventSource idleA(none);
    TEventSource idleB(none);
    TEventSource idleC(none);
    for (int i = 0; i < 200; ++i) {
        (void)a->Runner().Tick(idleA);
        (void)b->Runner().Tick(idleB);
        (void)c->Runner().Tick(idleC);
    }
    EXPECT_EQ(TraceLine(a->Form(), 200), TraceLine(b->Form(), 200));
    EXPECT_NE(TraceLine(a->Form(), 200), TraceLine(c->Form(), 200));
}

TEST(GameBuilder, AGameThatCannotStartOrIsHalfGivenItsDevicesIsNeverHandedOut) {
    ScopedLevelDir dir;
    TestKeyboard keyboard;
    // No level at all: start-up raises, and nothing is returned.
    EXPECT_THROW((void)MakeGame(TGameChoices{.DataDir = dir.Path().string(), .Seed = 1}), EPlatformError);
    yr::test::WriteStandardLevel(dir, "maze.bmp\n");
    EXPECT_THROW((void)MakeGame(TGameChoices{.DataDir = dir.Path().string(), .Seed = 1, .Keyboard = &keyboard}),
                 EPlatformError);
}

} // namespace
} // namespace yr::app
