// The sound's settings from the command line and the M key that mutes the window.
#include "app/SoundSetup.h"
#include "platform/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace yr::app {
namespace {

// Follows the sound settings from the command line to the output. The first test parses argument
// lists and compares the four resulting values. The second puts a TSoundKeys between two recording
// fakes, KeysSeen as the game behind it and SettingsKept as the sound output, then sends keys,
// clicks and ticks in and checks which side each one reached.
TEST(SoundSettings, TheCommandLineChangesOnlyWhatItNames) {
    struct Case {
        std::vector<std::string> args;
        TSoundSettings settings;
    };
    // Each row spells out all four values, so an option that disturbs another one shows. Note the
    // row for --tune-volume: it turns the tune on without --tune, even at volume 0.
    const Case cases[] = {
        {{}, TSoundSettings{.Volume = 100, .Muted = false, .Tune = false, .TuneVolume = 40}},
        {{"--mute"}, TSoundSettings{.Volume = 100, .Muted = true, .Tune = false, .TuneVolume = 40}},
        {{"--volume", "30"}, TSoundSettings{.Volume = 30, .Muted = false, .Tune = false, .TuneVolume = 40}},
        {{"--tune"}, TSoundSettings{.Volume = 100, .Muted = false, .Tune = true, .TuneVolume = 40}},
        {{"--tune-volume", "0"}, TSoundSettings{.Volume = 100, .Muted = false, .Tune = true, .TuneVolume = 0}},
        {{"--mute", "--tune", "--tune-volume", "90", "--volume", "1"},
         TSoundSettings{.Volume = 1, .Muted = true, .Tune = true, .TuneVolume = 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const TSoundSettings s = SoundSettingsOf(ParseCommandLine(c.args));
        EXPECT_EQ(s.Volume, c.settings.Volume);
        EXPECT_EQ(s.Muted, c.settings.Muted);
        EXPECT_EQ(s.Tune, c.settings.Tune);
        EXPECT_EQ(s.TuneVolume, c.settings.TuneVolume);
    }
}

// Keeps a copy of the settings from each Apply in call order, so the test can check how often the
// output was told as well as what.
class SettingsKept final : public ISoundOutput {
public:
    void Play(TSound) override {}
    void Apply(const TSoundSettings& s) override { applied.push_back(s); }
    std::vector<TSoundSettings> applied;
};

class KeysSeen final : public ITickTarget {
public:
    // The fixed Generation of 3 is what the test looks for in keys.Schedule(), to show that the
    // game's own schedule is passed on.
    [[nodiscard]] TTickSchedule Schedule() const override { return TTickSchedule{.Interval = 25, .Generation = 3}; }
    void KeyDown(std::uint16_t key, TShiftState) override { keys.push_back(key); }
    void Click() override { ++clicks; }
    void Tick() override { ++ticks; }
    std::vector<std::uint16_t> keys;
    int clicks = 0;
    int ticks = 0;
};

TEST(SoundKeys, MTogglesTheMuteAndNeverReachesTheGame) {
    KeysSeen game;
    SettingsKept output;
    TSoundKeys keys(game, output, TSoundSettings{.Volume = 60});
    ASSERT_EQ(output.applied.size(), 1u) << "the output starts with the chosen settings";
    EXPECT_EQ(output.applied[0].Volume, 60);
    EXPECT_FALSE(output.applied[0].Muted);

    keys.KeyDown(kMuteKey, {});
    keys.KeyDown(kMuteKey, TShiftState{.Shift = true}); // a capital M is still M
    keys.KeyDown(kMuteKey, {});
    // One Apply from the constructor and one for each of the three presses, which take Muted from
    // false to true, false and true again.
    ASSERT_EQ(output.applied.size(), 4u);
    EXPECT_TRUE(output.applied[1].Muted);
    EXPECT_FALSE(output.applied[2].Muted);
    EXPECT_TRUE(output.applied[3].Muted);
    EXPECT_EQ(output.applied[3].Volume, 60) << "muting keeps the volume";
    EXPECT_TRUE(game.keys.empty());

    // Everything else passes through as it came.
    keys.KeyDown(vk::Return, TShiftState{.Alt = true});
    // With Alt or Ctrl held, M is an ordinary key: it goes to the game, and the count of applied
    // settings stays at 4.
    keys.KeyDown(kMuteKey, TShiftState{.Alt = true});
    keys.KeyDown(kMuteKey, TShiftState{.Ctrl = true});
    keys.KeyDown(vk::W, {});
    keys.Click();
    keys.Tick();
    // KeysSeen drops the shift state, so this checks the keys and their order but not the
    // modifiers.
    EXPECT_EQ(game.keys, (std::vector<std::uint16_t>{vk::Return, kMuteKey, kMuteKey, vk::W}));
    EXPECT_EQ(game.clicks, 1);
    EXPECT_EQ(game.ticks, 1);
    EXPECT_EQ(keys.Schedule().Generation, 3u);
    EXPECT_EQ(output.applied.size(), 4u);
}

} // namespace
} // namespace yr::app
