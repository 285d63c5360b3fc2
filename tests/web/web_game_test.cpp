// The game as the browser drives it, on null services: a replay it plays gives the headless
// trace, and its clock follows the form's timer. What it records is played back with what the
// desktop records, in tests/app/window_session_test.cpp.
#include "app/Headless.h"
#include "app/Replay.h"
#include "app/web/WebGame.h"
#include "app/binary/MiniJson.h"
#include "platform/Errors.h"
#include "platform/NullPlatform.h"
#include "support/LevelDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace yr::app {
namespace {

namespace fs = std::filesystem;
using test::Json;
using test::JsonReader;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The game's own level in a scratch directory, and the page's devices as a test sets them.
struct WebRig {
    ::yr::test::ScopedLevelDir dir;
    NullDisplayBackend display;
    TestKeyboard keyboard;
    TestPointer pointer;
    CollectingErrorSink errors;

    WebRig() {
        for (const auto& entry : fs::recursive_directory_iterator(YR_DATA_DIR)) {
            const fs::path target = dir.Path() / fs::relative(entry.path(), YR_DATA_DIR);
            if (entry.is_directory()) fs::create_directories(target);
            else fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
        }
    }
    std::unique_ptr<TWebGame> Start(std::uint64_t seed, std::optional<TReplay> replay = std::nullopt,
                                    std::string level = "Map.map") {
        TWebGameSetup setup;
        setup.LevelFile = std::move(level);
        setup.Seed = seed;
        setup.Replay = std::move(replay);
        setup.RecordFile = (dir.Path() / "web.replay").string();
        setup.KeepTrace = true;
        return std::make_unique<TWebGame>(TWebDevices{display, keyboard, pointer, nullptr, errors}, std::move(setup));
    }
    // The trace of a headless run of `replayText` for `ticks` ticks.
    std::string HeadlessTrace(const std::string& replayText, std::int64_t ticks) {
        const fs::path replay = dir.Path() / "headless.replay";
        const fs::path trace = dir.Path() / "headless.trace";
        WriteFile(replay, replayText);
        THeadlessOptions options;
        options.Ticks = ticks;
        options.ReplayFile = replay.string();
        options.TraceFile = trace.string();
        fs::current_path(dir.Path());
        EXPECT_EQ(RunHeadless(options, nullptr), 0);
        return ReadFile(trace);
    }
};

TEST(WebGame, AReplayItPlaysGivesTheHeadlessTraceAndStopsAtItsEnd) {
    const std::string text = "yulerunner replay 1\nseed 99\n1 keys\n1 mouse 60 52\n"
                             "3 click\n20 keys up right\n20 mouse 540 52\n40 click\n41 keys left\n"
                             "90 altenter\n120 keys down\n150 mouse -30 700\nend 180\n";
    WebRig rig;
    TReplay replay = ParseReplay(text, "r.replay");
    const std::uint64_t seed = replay.Seed;
    auto game = rig.Start(seed, std::move(replay));
    rig.keyboard.held.insert(vk::Right); // the player's own devices are ignored
    rig.pointer.pos = TPoint{300, 300};
    for (int i = 0; i < 200; ++i) {
        if (i % 10 == 0) game->Click();
        game->Tick();
    }
    EXPECT_EQ(game->Ticks(), 180);
    EXPECT_TRUE(game->ReplayOver());
    EXPECT_FALSE(game->Schedule().Running);
    EXPECT_EQ(game->Trace(), rig.HeadlessTrace(text, 180));
    EXPECT_EQ(game->ReplayText(), text);
}

TEST(WebGame, ItsClockFollowsTheFormsTimerAndKeepsCountingAfterAGameOver) {
    WebRig rig;
    auto game = rig.Start(5);
    EXPECT_EQ(game->Schedule().Interval, 1u);
    const std::uint64_t before = game->Schedule().Generation;
    game->Tick();
    EXPECT_EQ(game->Schedule().Interval, 25u);
    EXPECT_NE(game->Schedule().Generation, before);
    // Stand still until a ghost comes: the form's timer stops, the clock does not.
    bool over = false;
    for (int i = 0; i < 20000 && !over; ++i) {
        game->Tick();
        over = !JsonReader(game->StateLine()).Read()["timer"].B;
    }
    ASSERT_TRUE(over);
    const std::int64_t ticks = game->Ticks();
    game->Tick();
    EXPECT_TRUE(game->Schedule().Running);
    EXPECT_EQ(game->Ticks(), ticks + 1);
}

// Writes down the sounds it is asked for, by the tick they came with.
class HeardSounds final : public ISoundOutput {
public:
    void Play(TSound sound) override { pending.push_back(sound); }
    void Apply(const TSoundSettings&) override {}
    std::vector<TSound> pending;
};

TEST(WebGame, SoundsEveryPickupAtItsTickAndPlaysTheSameGameWithOrWithoutSound) {
    // A game of the game's own level, with its data folder, in which the runner picks up a coin
    // after a while.
    const std::string text = ReadFile(fs::path(YR_SOURCE_DIR) / "tests/golden/replays/game.rep");
    constexpr int kTicks = 2400;
    WebRig rig;
    auto start = [&](ISoundOutput* sound, const std::string& record) {
        TWebGameSetup setup;
        setup.DataDir = rig.dir.Path().string();
        setup.Replay = ParseReplay(text, "game.rep");
        setup.Seed = setup.Replay->Seed;
        setup.RecordFile = (rig.dir.Path() / record).string();
        setup.KeepTrace = true;
        setup.Sound = sound;
        return std::make_unique<TWebGame>(TWebDevices{rig.display, rig.keyboard, rig.pointer, nullptr, rig.errors},
                                          std::move(setup));
    };
    HeardSounds heard;
    auto game = start(&heard, "heard.replay");
    auto silent = start(nullptr, "silent.replay");

    std::vector<std::pair<std::int64_t, TSound>> pickups;
    std::vector<std::int64_t> collectedAt;
    std::int64_t collected = 0;
    std::int64_t kindBefore = 0;
    for (int i = 0; i < kTicks; ++i) {
        game->Tick();
        silent->Tick();
        for (const TSound sound : std::exchange(heard.pending, {})) {
            if (sound >= TSound::PickupCoin && sound <= TSound::PickupTnt) pickups.emplace_back(game->Ticks(), sound);
        }
        const Json state = JsonReader(game->StateLine()).Read();
        if (state["presentsCollected"].N > collected) {
            collected = state["presentsCollected"].N;
            collectedAt.push_back(game->Ticks());
            ASSERT_EQ(kindBefore, 1) << "this test expects a coin; the replay has changed";
        }
        kindBefore = state["powerUp"]["kind"].N;
    }
    ASSERT_FALSE(collectedAt.empty()) << "no pickup in " << kTicks << " ticks";
    ASSERT_EQ(pickups.size(), collectedAt.size());
    for (std::size_t i = 0; i < pickups.size(); ++i) {
        EXPECT_EQ(pickups[i].first, collectedAt[i]);
        EXPECT_EQ(pickups[i].second, TSound::PickupCoin);
    }
    EXPECT_EQ(game->Trace(), silent->Trace());
}

// A game left running keeps the trace of its last kTraceTicks ticks, not of every tick since
// it began: the lines the page hands out are the newest ones, in order, each naming its tick.
TEST(WebGame, ItsTraceKeepsTheLatestTicksOnly) {
    WebRig rig;
    auto game = rig.Start(11);
    const auto ticksOf = [](const std::string& trace) {
        std::vector<std::int64_t> ticks;
        std::istringstream lines(trace);
        for (std::string line; std::getline(lines, line);) ticks.push_back(JsonReader(line).Read()["tick"].Int());
        return ticks;
    };
    for (int i = 0; i < 30; ++i) game->Tick();
    std::vector<std::int64_t> ticks = ticksOf(game->Trace());
    ASSERT_EQ(ticks.size(), 30u);
    EXPECT_EQ(ticks.front(), 1);

    const auto total = static_cast<std::int64_t>(kTraceTicks) + 250;
    while (game->Ticks() < total) game->Tick();
    ticks = ticksOf(game->Trace());
    ASSERT_EQ(ticks.size(), kTraceTicks);
    for (std::size_t i = 0; i < ticks.size(); ++i)
        ASSERT_EQ(ticks[i], total - static_cast<std::int64_t>(kTraceTicks) + 1 + static_cast<std::int64_t>(i));
    // The newest line is the state now.
    const std::string trace = game->Trace();
    EXPECT_EQ(trace.substr(trace.rfind('\n', trace.size() - 2) + 1), game->StateLine() + "\n");
}

TEST(WebGame, ALevelThatCannotLoadFailsToStart) {
    WebRig rig;
    EXPECT_THROW(rig.Start(1, std::nullopt, "Missing.map"), EPlatformError);
}

} // namespace
} // namespace yr::app
