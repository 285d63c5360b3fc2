// The browser's sound rules on a fake page: silent until the first click or key, quiet while the
// tab is hidden, the player's volume, mute and tune, and samples that arrive late.
#include "platform/web/WebAudioCore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace yr::web {
namespace {

// Writes down every call the rules make of the page.
class FakePage final : public IAudioPage {
public:
    bool HasWebAudio = true;
    // Kept in call order and compared whole, so a test fails on an extra call or a swapped pair as
    // well as on a missing one.
    std::vector<std::string> Calls;

    // The call is noted even when the answer is no, which lets a test count the attempts.
    bool Start() override {
        Calls.push_back("start");
        return HasWebAudio;
    }
    void Suspend() override { Calls.push_back("suspend"); }
    void Resume() override { Calls.push_back("resume"); }
    // Only the slot and the length are written down, so the banks in these tests give each sound
    // its own length: 100, 40, 1200 and 500.
    void Upload(std::size_t slot, const TSamples& samples) override {
        Calls.push_back("upload " + std::to_string(slot) + " " + std::to_string(samples.size()));
    }
    void PlaySlot(std::size_t slot, std::string_view name) override {
        Calls.push_back("play " + std::to_string(slot) + " " + std::string(name));
    }
    void StartTune() override { Calls.push_back("tune on"); }
    void StopTune() override { Calls.push_back("tune off"); }
    void SetGains(double master, double tune) override {
        Calls.push_back("gains " + std::to_string(master) + " " + std::to_string(tune));
    }
    // The calls since the last time they were taken.
    std::vector<std::string> Take() { return std::exchange(Calls, {}); }
};

// A bank with the shot and the coin only; the other effects have no samples.
TSoundBank SmallBank() {
    TSoundBank bank;
    bank.Of(TSound::Shot) = TSamples(100, 1);
    bank.Of(TSound::PickupCoin) = TSamples(40, 2);
    return bank;
}

using Calls = std::vector<std::string>;

TEST(WebAudioCore, StaysSilentUntilTheFirstClickOrKeyThenStartsOnce) {
    FakePage page;
    const TSoundBank bank = SmallBank();
    TWebAudioCore audio(page, bank);
    // Asked for too early, this shot is lost rather than kept: no play call follows the gesture
    // below.
    audio.Play(TSound::Shot);
    audio.Apply(TSoundSettings{.Volume = 50});
    audio.Visibility(false);
    EXPECT_EQ(page.Take(), Calls{}) << "the page was touched before any gesture";
    EXPECT_EQ(audio.State(), TWebAudioCore::TState::Waiting);

    audio.Gesture();
    EXPECT_EQ(audio.State(), TWebAudioCore::TState::Running);
    // The settings chosen before the audio started are the ones it starts with.
    EXPECT_EQ(page.Take(), (Calls{"start", "gains 0.250000 0.159988", "upload 0 100", "upload 4 40"}));

    audio.Gesture();
    EXPECT_EQ(page.Take(), Calls{});

    audio.Play(TSound::Shot);
    audio.Play(TSound::PickupCoin);
    audio.Play(TSound::Miss); // no samples: nothing to play
    EXPECT_EQ(page.Take(), (Calls{"play 0 shot", "play 4 pickup_coin"}));
}

TEST(WebAudioCore, WithoutWebAudioTheGameRunsSilent) {
    FakePage page;
    page.HasWebAudio = false;
    const TSoundBank bank = SmallBank();
    TWebAudioCore audio(page, bank);
    audio.Gesture();
    EXPECT_EQ(audio.State(), TWebAudioCore::TState::Absent);
    // After a failed start the core does not try again: one start is all the page sees, whatever
    // is asked of the core from here on.
    audio.Gesture();
    audio.Play(TSound::Shot);
    audio.Apply(TSoundSettings{.Tune = true});
    audio.Visibility(true);
    audio.Visibility(false);
    audio.SamplesReady();
    EXPECT_EQ(page.Take(), Calls{"start"});
}

TEST(WebAudioCore, AHiddenTabGoesQuietAndDropsItsSounds) {
    FakePage page;
    const TSoundBank bank = SmallBank();
    TWebAudioCore audio(page, bank);
    audio.Gesture();
    page.Take();

    audio.Visibility(true);
    EXPECT_EQ(audio.State(), TWebAudioCore::TState::Hidden);
    // Hiding twice must suspend once, and the shot asked for while hidden is dropped, not saved
    // up: after the resume only the later shot plays.
    audio.Visibility(true);
    audio.Play(TSound::Shot);
    EXPECT_EQ(page.Take(), Calls{"suspend"});

    audio.Visibility(false);
    audio.Visibility(false);
    audio.Play(TSound::Shot);
    EXPECT_EQ(page.Take(), (Calls{"resume", "play 0 shot"}));

    // A tab hidden before the audio ever started stays quiet from its start.
    FakePage other;
    TWebAudioCore later(other, bank);
    // Before a gesture the hidden state is only remembered; the gesture then starts the audio and
    // suspends it as its last call.
    later.Visibility(true);
    EXPECT_EQ(other.Take(), Calls{});
    later.Gesture();
    EXPECT_EQ(later.State(), TWebAudioCore::TState::Hidden);
    EXPECT_EQ(other.Take().back(), "suspend");
}

TEST(WebAudioCore, VolumeAndMuteFollowTheMixersCurve) {
    struct Case {
        TSoundSettings settings;
        const char* gains;
    };
    // The expected gains fit the square of the percentage, cut down to a whole number of 65536ths:
    // 80 gives 0.64 * 65536 = 41943.04, kept as 41943, which prints as 0.639999. Muting zeroes the
    // master gain alone; the tune gain stays as set.
    const Case cases[] = {
        {{}, "gains 1.000000 0.159988"},
        {{.Volume = 50}, "gains 0.250000 0.159988"},
        {{.Volume = 0}, "gains 0.000000 0.159988"},
        {{.Volume = 100, .Muted = true}, "gains 0.000000 0.159988"},
        {{.Volume = 80, .TuneVolume = 100}, "gains 0.639999 1.000000"},
        {{.Volume = 150, .TuneVolume = -5}, "gains 1.000000 0.000000"}, // held to 0..100
    };
    FakePage page;
    const TSoundBank bank = SmallBank();
    TWebAudioCore audio(page, bank);
    audio.Gesture();
    page.Take();
    for (const Case& c : cases) {
        audio.Apply(c.settings);
        // Exactly one call for each change, even for the first case, which repeats the gains
        // already set at the start.
        EXPECT_EQ(page.Take(), Calls{c.gains});
    }
    // Hidden, the gains still follow the player, ready for when the tab shows again.
    audio.Visibility(true);
    page.Take();
    audio.Apply(TSoundSettings{.Volume = 50});
    EXPECT_EQ(page.Take(), Calls{"gains 0.250000 0.159988"});
}

TEST(WebAudioCore, TheTuneWaitsForItsSamplesAndStartsFromTheTopWhenSwitchedOn) {
    FakePage page;
    // Not const here: the tune is put in the bank after the core was built on it.
    TSoundBank bank = SmallBank();
    TWebAudioCore audio(page, bank);
    audio.Apply(TSoundSettings{.Tune = true});
    EXPECT_TRUE(audio.WantsTune());
    audio.Gesture();
    EXPECT_EQ(page.Take(), (Calls{"start", "gains 1.000000 0.159988", "upload 0 100", "upload 4 40"}));

    bank.Tune = TSamples(1200, 3);
    // The answer changes as soon as the bank has the tune, before SamplesReady, so the core must
    // look at the bank itself and not at a copy taken earlier.
    EXPECT_FALSE(audio.WantsTune());
    // Only the new sound goes up; slots 0 and 4 went at the start and are not sent again.
    audio.SamplesReady();
    EXPECT_EQ(page.Take(), (Calls{"upload 15 1200", "tune on"}));

    audio.Apply(TSoundSettings{.Tune = true, .TuneVolume = 100});
    EXPECT_EQ(page.Take(), Calls{"gains 1.000000 1.000000"}) << "a volume change restarted the tune";
    // The settings are replaced as a whole: with TuneVolume left out it falls back to its default,
    // so the tune gain drops from 1 to 0.159988 just before the stop.
    audio.Apply(TSoundSettings{.Tune = false});
    EXPECT_EQ(page.Take(), (Calls{"gains 1.000000 0.159988", "tune off"}));
    audio.Apply(TSoundSettings{.Tune = false, .TuneVolume = 10});
    EXPECT_EQ(page.Take(), Calls{"gains 1.000000 0.009995"});
    audio.Apply(TSoundSettings{.Tune = true});
    EXPECT_EQ(page.Take(), (Calls{"gains 1.000000 0.159988", "tune on"}));
    audio.SamplesReady();
    EXPECT_EQ(page.Take(), Calls{}) << "samples were handed over twice";
}

TEST(WebAudioCore, EffectsMadeAfterTheStartArePlayableOnceReady) {
    FakePage page;
    TSoundBank bank;
    TWebAudioCore audio(page, bank);
    audio.Gesture();
    EXPECT_EQ(page.Take(), (Calls{"start", "gains 1.000000 0.159988"}));
    // With no samples yet this request is dropped; SamplesReady below brings the upload but no
    // belated play.
    audio.Play(TSound::GameOver);
    EXPECT_EQ(page.Take(), Calls{});

    bank.Of(TSound::GameOver) = TSamples(500, 4);
    audio.SamplesReady();
    audio.Play(TSound::GameOver);
    EXPECT_EQ(page.Take(), (Calls{"upload 13 500", "play 13 game_over"}));
}

} // namespace
} // namespace yr::web
