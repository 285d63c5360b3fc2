// The mixer: voices, the limiter, volumes, mute, the tune, and the same samples every time.
#include "platform/Mixer.h"
#include "platform/SoundRecording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <vector>

namespace yr {
namespace {

// Each call moves the mixer on by n samples, so consecutive calls in a test read one continuous
// output. Mix has to write zeros itself where nothing plays, or the filler value shows up in the
// comparison.
TSamples Mixed(TMixer& mixer, std::size_t n) {
    TSamples out(n, 12345); // whatever was there is overwritten
    mixer.Mix(out);
    return out;
}

TSamples Constant(std::size_t n, std::int16_t value) { return TSamples(n, value); }

// The ramp begins at step, not at 0, so its first sample can be told from silence: Ramp(5, 2) is
// 2, 4, 6, 8, 10. Length times step must stay within 16 bits, since the cast would wrap a larger
// product.
TSamples Ramp(std::size_t n, std::int16_t step) {
    TSamples s(n);
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<std::int16_t>(static_cast<std::int32_t>(i + 1) * step);
    return s;
}

// A bank whose sounds can be told apart: sound i is a ramp of its own step, `length` long.
TSoundBank RampBank(std::size_t length) {
    TSoundBank bank;
    for (std::size_t i = 0; i < kSoundCount; ++i) bank.Effects[i] = Ramp(length, static_cast<std::int16_t>(i + 1));
    return bank;
}

TEST(Mixer, AVoicePlaysItsSamplesOnceAndFallsSilent) {
    const TSoundBank bank = RampBank(5);
    TMixer mixer(bank);
    EXPECT_EQ(Mixed(mixer, 3), TSamples(3, 0)) << "silent before anything starts";
    mixer.Start(TSound::Miss);
    EXPECT_EQ(mixer.Playing(), 1u);
    // Seven samples are asked of a sound of five, so the voice ends inside the block and the last
    // two samples are silence. Ending there also frees the voice, which the count below confirms.
    EXPECT_EQ(Mixed(mixer, 7), (TSamples{2, 4, 6, 8, 10, 0, 0}));
    EXPECT_EQ(mixer.Playing(), 0u);
}

TEST(Mixer, VoicesAddUpSampleForSample) {
    const TSoundBank bank = RampBank(4);
    TMixer mixer(bank);
    mixer.Start(TSound::Shot); // 1 2 3 4
    EXPECT_EQ(Mixed(mixer, 2), (TSamples{1, 2}));
    mixer.Start(TSound::Restart); // 15 30 45 60, from the next sample
    mixer.Start(TSound::Shot);    // the same sound twice plays twice
    // The first Shot has already played two samples and goes on with 3 and 4, while the new voices
    // begin at their first samples. The sums are 19, 36, 48, 64 and then 0.
    EXPECT_EQ(Mixed(mixer, 5), (TSamples{3 + 15 + 1, 4 + 30 + 2, 45 + 3, 60 + 4, 0}));
}

TEST(Mixer, ASoundWithoutSamplesStartsNothing) {
    TSoundBank bank;
    TMixer mixer(bank);
    // Nothing was put in the bank, so the sound is empty. It must not occupy a voice, because a
    // voice with nothing to play could push out one that is sounding.
    mixer.Start(TSound::GameOver);
    EXPECT_EQ(mixer.Playing(), 0u);
    EXPECT_EQ(Mixed(mixer, 4), TSamples(4, 0));
}

TEST(Mixer, WithEveryVoiceBusyTheOldestGivesWay) {
    TSoundBank bank;
    // Each sound is a constant with a single bit set, so the mixed sum reads as a list of the
    // voices playing. The largest sum checked is 1020, well below the limiter's knee, so it
    // arrives unchanged.
    for (std::size_t i = 0; i < kSoundCount; ++i) bank.Effects[i] = Constant(100, static_cast<std::int16_t>(1 << i));
    TMixer mixer(bank);
    for (std::size_t i = 0; i < kMixerVoices; ++i) {
        // One sample is mixed after each start, which gives the voices different ages and makes
        // sound 0 clearly the oldest. With 100 samples each, none of them runs out during the
        // test.
        mixer.Start(static_cast<TSound>(i));
        (void)Mixed(mixer, 1);
    }
    EXPECT_EQ(mixer.Playing(), kMixerVoices);
    EXPECT_EQ(Mixed(mixer, 1)[0], 255) << "sounds 0 to 7, one bit each";
    mixer.Start(static_cast<TSound>(kMixerVoices)); // bit 8 takes the place of bit 0
    EXPECT_EQ(mixer.Playing(), kMixerVoices);
    EXPECT_EQ(Mixed(mixer, 1)[0], 255 - 1 + 256);
    mixer.Start(static_cast<TSound>(kMixerVoices + 1)); // bit 9 takes bit 1's
    EXPECT_EQ(Mixed(mixer, 1)[0], 255 - 1 - 2 + 256 + 512);
}

TEST(Mixer, TheLimiterPassesQuietSumsAndBendsLoudOnesBelowFullScale) {
    struct Case {
        std::int64_t sum;
        std::int16_t out;
    };
    // Up to the knee untouched; beyond it knee + room * over / (over + room), room = 8191.
    const Case cases[] = {{0, 0},
                          {1, 1},
                          {-1, -1},
                          {kLimiterKnee, kLimiterKnee},
                          {-kLimiterKnee, -kLimiterKnee},
                          {kLimiterKnee + 1, kLimiterKnee + 0}, // 8191 * 1 / 8192 rounds down
                          {kLimiterKnee + 8191, kLimiterKnee + 4095},
                          {-(kLimiterKnee + 8191), -(kLimiterKnee + 4095)},
                          {32767, 24576 + 8191 * 8191 / 16382},
                          {8 * 32767, 24576 + 8191LL * (8 * 32767 - 24576) / (8 * 32767 - 24576 + 8191)},
                          {8 * -32768, -(24576 + 8191LL * (8 * 32768 - 24576) / (8 * 32768 - 24576 + 8191))},
                          {std::int64_t{1} << 40, 32766}};
    // The curve approaches full scale without reaching it. For 8 * 32767 the part over the knee is
    // 237560, which bends to 8191 * 237560 / 245751 = 7917, giving 32493. Even a sum of 2 to the
    // 40th stops at 32766.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sum);
        EXPECT_EQ(Limit(c.sum), c.out);
    }
    // It never turns back or jumps: louder in, never quieter out.
    std::int16_t last = Limit(-300000);
    for (std::int64_t sum = -300000; sum <= 300000; sum += 7) {
        const std::int16_t out = Limit(sum);
        ASSERT_GE(out, last) << sum;
        // Neighbouring sums are 7 apart, so an output step of more than 7 would mean the curve is
        // steeper than the input, as it would be at a jump near the knee.
        ASSERT_LE(out - last, 7) << sum;
        last = out;
    }
}

TEST(Mixer, EightFullScaleVoicesNeitherWrapNorClipHard) {
    for (const std::int16_t full : {std::int16_t{32767}, std::int16_t{-32768}}) {
        SCOPED_TRACE(full);
        TSoundBank bank;
        for (TSamples& s : bank.Effects) s = Constant(10, full);
        TMixer mixer(bank);
        for (std::size_t i = 0; i < kMixerVoices; ++i) mixer.Start(static_cast<TSound>(i));
        for (const std::int16_t s : Mixed(mixer, 10)) {
            // Negating happens after s is widened to int, so even -32768 could be turned round
            // without overflow. A sum that had wrapped would come out on the other side and fail
            // the knee check.
            const std::int32_t size = full > 0 ? s : -s; // the same side as the voices, never wrapped
            EXPECT_GT(size, kLimiterKnee);
            EXPECT_LT(size, 32767);
        }
    }
}

TEST(Mixer, VolumeScalesByItsSquareAndReachesPlayingVoices) {
    struct Case {
        std::int32_t volume;
        std::int16_t out; // of a sample of 20000
    };
    // Half volume gives a quarter of the sample, 20000 to 5000. Volume 10 lands at 199, just under
    // the exact hundredth. Values outside 0 to 100 act like the nearest end: -5 is silent and 250
    // is full volume.
    const Case cases[] = {{100, 20000}, {50, 5000}, {10, 199}, {0, 0}, {-5, 0}, {250, 20000}};
    TSoundBank bank;
    bank.Of(TSound::Shot) = Constant(1000, 20000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        TMixer mixer(bank);
        mixer.Apply(TSoundSettings{.Volume = c.volume});
        mixer.Start(TSound::Shot);
        EXPECT_EQ(Mixed(mixer, 1)[0], c.out);
    }
    TMixer mixer(bank);
    mixer.Start(TSound::Shot);
    EXPECT_EQ(Mixed(mixer, 1)[0], 20000);
    mixer.Apply(TSoundSettings{.Volume = 50});
    EXPECT_EQ(Mixed(mixer, 1)[0], 5000) << "a sound already playing turns down at once";
    const std::int16_t negative = [&] {
        TSoundBank b;
        b.Of(TSound::Shot) = Constant(1, -20000);
        TMixer m(b);
        m.Apply(TSoundSettings{.Volume = 50});
        m.Start(TSound::Shot);
        return Mixed(m, 1)[0];
    }();
    EXPECT_EQ(negative, -5000) << "both halves of a wave scale alike";
}

TEST(Mixer, MutedTheVoicesRunOnInSilence) {
    const TSoundBank bank = RampBank(10);
    TMixer mixer(bank);
    mixer.Start(TSound::Shot);
    EXPECT_EQ(Mixed(mixer, 2), (TSamples{1, 2}));
    // Apply takes a whole set of settings, and fields left out of the braces have their defaults.
    // That is why the empty TSoundSettings further down is enough to unmute.
    mixer.Apply(TSoundSettings{.Muted = true});
    mixer.Start(TSound::Miss); // started while muted: it runs too
    EXPECT_EQ(Mixed(mixer, 3), TSamples(3, 0));
    EXPECT_EQ(mixer.Playing(), 2u);
    mixer.Apply(TSoundSettings{});
    // Shot played two samples aloud and three muted, so it continues with 6 and 7. Miss ran three
    // muted samples of its ramp 2, 4, 6 and continues with 8 and 10.
    EXPECT_EQ(Mixed(mixer, 2), (TSamples{6 + 8, 7 + 10})) << "on where they would be, not where they stopped";
}

TEST(Mixer, TheTuneLoopsAtItsOwnVolumeOnlyWhenAskedFor) {
    TSoundBank bank;
    bank.Tune = TSamples{4000, 8000, -4000};
    bank.Of(TSound::Shot) = Constant(2, 1000);
    TMixer mixer(bank);
    EXPECT_EQ(Mixed(mixer, 3), TSamples(3, 0)) << "off by default";
    mixer.Apply(TSoundSettings{.Tune = true, .TuneVolume = 100});
    EXPECT_EQ(Mixed(mixer, 7), (TSamples{4000, 8000, -4000, 4000, 8000, -4000, 4000}));
    // Its volume times the master volume: 50 % of 50 % is a sixteenth.
    mixer.Apply(TSoundSettings{.Volume = 50, .Tune = true, .TuneVolume = 50});
    mixer.Start(TSound::Shot);
    // Seven samples of a three-sample tune leave it at its second one, so 8000, -4000 and 4000
    // come next, as 500, -250 and 250. Shot's 1000 is scaled by the master volume alone to 250,
    // and it ends after two samples.
    EXPECT_EQ(Mixed(mixer, 3), (TSamples{500 + 250, 250 - 250, 250}));
    mixer.Apply(TSoundSettings{.Tune = false});
    EXPECT_EQ(Mixed(mixer, 2), TSamples(2, 0));
    mixer.Apply(TSoundSettings{.Tune = true, .TuneVolume = 100});
    EXPECT_EQ(Mixed(mixer, 2), (TSamples{4000, 8000})) << "switched on again, it starts from the beginning";
}

// The same starts at the same samples give the same output, however the output is asked for:
// a device pulls blocks of any size, a file one tick at a time.
TEST(Mixer, TheSameStartsGiveTheSameSamplesInBlocksOfAnySize) {
    TSoundBank bank;
    for (std::size_t i = 0; i < kSoundCount; ++i) {
        // Lengths differ from sound to sound and the samples are scattered between -20000 and
        // 19999, so a voice that is off by one sample changes the output. The subtraction of 20000
        // is unsigned and may wrap; the cast to 16 bits turns the result into the intended
        // negative value.
        TSamples s(3000 + 500 * i);
        for (std::size_t j = 0; j < s.size(); ++j)
            s[j] = static_cast<std::int16_t>(((j * (i + 3) * 2654435761u) >> 12) % 40000 - 20000);
        bank.Effects[i] = s;
    }
    bank.Tune = Ramp(777, 13);
    struct Start {
        std::size_t at;
        TSound sound;
    };
    std::vector<Start> starts;
    for (std::size_t k = 0; k < 40; ++k) starts.push_back({k * 997 % 24000, static_cast<TSound>(k * 7 % kSoundCount)});
    // The positions wrap at 24000, so they are not in order as generated: number 25 falls at
    // sample 925, before number 1 at 997. The loop in play walks the list once and needs it
    // sorted.
    std::sort(starts.begin(), starts.end(), [](const Start& a, const Start& b) { return a.at < b.at; });
    const auto play = [&](std::size_t block) {
        TMixer mixer(bank);
        mixer.Apply(TSoundSettings{.Volume = 83, .Tune = true, .TuneVolume = 37});
        TSamples out;
        std::size_t next = 0;
        for (std::size_t at = 0; at < 30000;) {
            while (next < starts.size() && starts[next].at == at) mixer.Start(starts[next++].sound);
            std::size_t n = std::min(block, 30000 - at);
            // A block is cut short at the next start, so the sound begins at its exact sample
            // whatever block size was asked for. Even with a block of 30000 the first piece is 925
            // samples, because the second start falls there.
            if (next < starts.size()) n = std::min(n, starts[next].at - at);
            if (n == 0) continue;
            const std::size_t from = out.size();
            out.resize(from + n);
            // The span is taken after the resize, since growing the vector may move its storage
            // and would leave an earlier span dangling.
            mixer.Mix(std::span<std::int16_t>(out).subspan(from));
            at += n;
        }
        return out;
    };
    const TSamples whole = play(30000);
    EXPECT_EQ(play(1), whole);
    EXPECT_EQ(play(1024), whole);
    EXPECT_EQ(play(kSamplesPerTick), whole);
    // Comparing runs proves little if they are all silent, so at least one sample must differ from
    // zero.
    EXPECT_NE(std::count(whole.begin(), whole.end(), 0), static_cast<std::ptrdiff_t>(whole.size()));
}

TEST(SoundRecording, EachTickIsExactlyItsShareStartingWithItsSounds) {
    TSoundBank bank;
    // The sound is 100 samples longer than a tick, so it has to carry over into the next one:
    // sample 99 of tick 3 is its last, and sample 100 is silent.
    bank.Of(TSound::Shot) = Constant(kSamplesPerTick + 100, 300);
    TSoundRecording recording(bank);
    recording.TickPassed();
    // Played after the first TickPassed and before the second, the sound belongs to tick 2. The
    // call that closes a tick is the one that mixes in what was played before it.
    recording.Play(TSound::Shot);
    recording.TickPassed();
    recording.TickPassed();
    const TSamples& s = recording.Samples();
    ASSERT_EQ(s.size(), 3u * kSamplesPerTick);
    const auto at = [&](std::size_t tick, std::size_t sample) { return s[(tick - 1) * kSamplesPerTick + sample]; };
    EXPECT_EQ(at(1, kSamplesPerTick - 1), 0);
    EXPECT_EQ(at(2, 0), 300) << "the sound starts at the first sample of the tick that made it";
    EXPECT_EQ(at(3, 99), 300);
    EXPECT_EQ(at(3, 100), 0);
}

} // namespace
} // namespace yr
