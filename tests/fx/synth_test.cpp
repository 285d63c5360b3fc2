// The synthesiser: its own maths against the C library's, what a tone sounds like (pitch, slide,
// envelope, filters), how a sound is finished into 16-bit samples, and the tune's notes.
#include "fx/SoundEffects.h"
#include "fx/Synth.h"
#include "fx/WinterTune.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace yr {
namespace {

// Upward zero crossings per second in samples [from, to): the pitch of a plain tone.
double CrossingsPerSecond(const std::vector<double>& s, std::size_t from, std::size_t to) {
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            ++crossings;
        }
    }
    return crossings * static_cast<double>(kSynthRate) / static_cast<double>(to - from);
}

double Rms(const std::vector<double>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        sum += s[i] * s[i];
    }
    return std::sqrt(sum / static_cast<double>(to - from));
}

// How much of a signal changes from one sample to the next: high for bright, noisy sounds.
double RmsOfSteps(const std::vector<double>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        sum += (s[i] - s[i - 1]) * (s[i] - s[i - 1]);
    }
    return std::sqrt(sum / static_cast<double>(to - from - 1));
}

std::size_t At(double seconds) { return static_cast<std::size_t>(seconds * kSynthRate); }

TEST(SynthMaths, MatchesTheLibraryOverTheRangesSoundsUse) {
    for (double c = -3.0; c <= 3.0; c += 0.001953125 * 3.1) {
        ASSERT_NEAR(SynthSine(c), std::sin(2 * 3.14159265358979323846 * c), 1e-7) << c;
    }
    // Large phases, as a long tone reaches.
    for (const double c : {1000.25, 123456.75, 999999.125}) {
        EXPECT_NEAR(SynthSine(c), std::sin(2 * 3.14159265358979323846 * (c - std::floor(c))), 1e-7) << c;
    }
    for (const double x : {-40.0, -12.5, -1.0, -0.3, 0.0, 0.25, 0.5, 0.999, 1.0, 3.7, 12.0, 30.2}) {
        EXPECT_NEAR(SynthExp2(x) / std::exp2(x), 1.0, 1e-9) << x;
    }
    for (const double x : {1e-6, 0.01, 0.5, 0.7071, 1.0, 1.4142, 1.5, 2.0, 3.0, 440.0, 12345.678}) {
        EXPECT_NEAR(SynthLog2(x), std::log2(x), 1e-9) << x;
    }
    // Notes: A4, an octave either side, and middle C.
    EXPECT_NEAR(NoteHz(0), 440.0, 1e-9);
    EXPECT_NEAR(NoteHz(12), 880.0, 1e-9);
    EXPECT_NEAR(NoteHz(-12), 220.0, 1e-9);
    EXPECT_NEAR(NoteHz(-9), 261.6255653, 1e-6);
}

TEST(SynthTone, SoundsAtItsPitchAndGlidesToTheSlidesEnd) {
    struct Case {
        TWave wave;
        double hz, slide, startHz, endHz;
    };
    const Case cases[] = {
        {TWave::Sine, 440, 0, 440, 440},
        {TWave::Triangle, 1000, 0, 1000, 1000},
        {TWave::Square, 330, 0, 330, 330},
        {TWave::Sine, 400, 12, 400, 800},    // an octave up
        {TWave::Triangle, 1200, -24, 1200, 300}, // two down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "wave " << static_cast<int>(c.wave) << " at " << c.hz << " slide "
                                        << c.slide);
        TSynthBuffer buffer(1.2);
        buffer.Add(TTone{.Wave = c.wave, .Hz = c.hz, .SlideSemitones = c.slide, .SlideTime = 0.5, .Level = 0.5,
                         .Gate = 1.0, .Release = 0.1});
        const std::vector<double>& s = buffer.Samples();
        // A window at the very start (the glide has barely begun) and one after it ends.
        EXPECT_NEAR(CrossingsPerSecond(s, 0, At(0.02)), c.startHz, c.startHz * 0.08 + 50);
        EXPECT_NEAR(CrossingsPerSecond(s, At(0.6), At(1.0)), c.endHz, c.endHz * 0.01 + 3);
    }
}

TEST(SynthTone, StartsAndEndsInSilenceWithoutAClick) {
    for (const TWave wave : {TWave::Sine, TWave::Triangle, TWave::Square, TWave::Noise}) {
        SCOPED_TRACE(static_cast<int>(wave));
        TSynthBuffer buffer(0.5);
        const TTone tone{.Wave = wave, .At = 0.1, .Hz = 700, .Level = 0.8, .Attack = 0.01, .Gate = 0.2,
                         .Release = 0.05};
        buffer.Add(tone);
        const std::vector<double>& s = buffer.Samples();
        for (std::size_t i = 0; i < At(0.1); ++i) {
            ASSERT_EQ(s[i], 0.0) << "before the tone, sample " << i;
        }
        for (std::size_t i = At(tone.End()) + 1; i < s.size(); ++i) {
            ASSERT_EQ(s[i], 0.0) << "after the tone, sample " << i;
        }
        // The first and last millisecond are quiet, the middle is not: the tone fades rather than
        // switching on and off.
        EXPECT_LT(Rms(s, At(0.1), At(0.101)), 0.02);
        EXPECT_LT(Rms(s, At(tone.End() - 0.001), At(tone.End())), 0.02);
        EXPECT_GT(Rms(s, At(0.15), At(0.25)), 0.2);
    }
}

TEST(SynthTone, DecaysTowardsItsSustainLevel) {
    TSynthBuffer buffer(1.0);
    buffer.Add(TTone{.Wave = TWave::Sine, .Hz = 500, .Level = 1.0, .Attack = 0.005, .Decay = 0.05, .Sustain = 0.25,
                     .Gate = 0.9, .Release = 0.05});
    const std::vector<double>& s = buffer.Samples();
    const double early = Rms(s, At(0.006), At(0.016)) * std::sqrt(2.0);
    const double late = Rms(s, At(0.6), At(0.8)) * std::sqrt(2.0);
    EXPECT_GT(early, 0.8);
    EXPECT_NEAR(late, 0.25, 0.01);
}

TEST(SynthTone, LowPassDullsAndHighPassThinsNoise) {
    auto noise = [](double lowPass, double highPass) {
        TSynthBuffer buffer(0.5);
        buffer.Add(TTone{.Wave = TWave::Noise, .Level = 1, .Gate = 0.45, .Release = 0.05, .LowPassHz = lowPass,
                         .HighPassHz = highPass, .Seed = 7});
        const std::vector<double>& s = buffer.Samples();
        return std::pair{Rms(s, At(0.05), At(0.4)), RmsOfSteps(s, At(0.05), At(0.4))};
    };
    const auto [plainLevel, plainSteps] = noise(0, 0);
    const auto [lowLevel, lowSteps] = noise(500, 0);
    const auto [highLevel, highSteps] = noise(0, 8000);
    // A low-pass keeps little of white noise and makes it change slowly; a high-pass keeps the
    // quick changes but less of the whole.
    EXPECT_LT(lowLevel, plainLevel * 0.3);
    EXPECT_LT(lowSteps / lowLevel, plainSteps / plainLevel * 0.2);
    EXPECT_LT(highLevel, plainLevel * 0.95);
    EXPECT_GT(highSteps / highLevel, plainSteps / plainLevel);
}

TEST(SynthTone, ThatRunsPastTheBufferIsCutAndOneBeforeItsStartIsClipped) {
    TSynthBuffer buffer(0.1);
    buffer.Add(TTone{.At = 0.08, .Gate = 0.5});
    buffer.Add(TTone{.At = -0.05, .Gate = 0.1});
    buffer.Add(TTone{.At = 5.0});
    EXPECT_EQ(buffer.Samples().size(), At(0.1));
    EXPECT_GT(Rms(buffer.Samples(), 0, At(0.02)), 0.1); // the early tone's end is there
}

TEST(SynthFinish, ScalesToItsPeakFadesTheEndsAndTakesOutAnOffset) {
    // A tone riding on a large offset.
    std::vector<double> samples(At(0.5));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = 0.7 + 0.2 * SynthSine(300.0 * static_cast<double>(i) / kSynthRate);
    }
    for (const double peak : {0.25, 0.5, 0.9}) {
        SCOPED_TRACE(peak);
        const std::vector<std::int16_t> out = FinishSound(samples, TFinish{.Peak = peak});
        ASSERT_EQ(out.size(), samples.size());
        int loudest = 0;
        double sum = 0;
        for (const std::int16_t s : out) {
            loudest = std::max(loudest, std::abs(static_cast<int>(s)));
            sum += s;
        }
        EXPECT_EQ(loudest, static_cast<int>(std::floor(peak * 32767 + 0.5)));
        EXPECT_EQ(out.front(), 0);
        EXPECT_EQ(out.back(), 0);
        // Over the second half, once the filter has settled, the offset is gone.
        double late = 0;
        for (std::size_t i = out.size() / 2; i < out.size(); ++i) {
            late += out[i];
        }
        EXPECT_LT(std::abs(late / static_cast<double>(out.size() / 2)), 0.01 * loudest);
    }
    const std::vector<std::int16_t> silent = FinishSound(std::vector<double>(100, 0.0), TFinish{});
    EXPECT_EQ(silent, std::vector<std::int16_t>(100, 0));
}

TEST(SoundEffects, EveryNameMakesItsSoundAndOthersMakeNone) {
    const std::vector<TSoundEffect> all = MakeAllSoundEffects();
    ASSERT_EQ(all.size(), SoundEffectNames().size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].FileName, SoundEffectNames()[i]);
        EXPECT_EQ(MakeSoundEffect(all[i].FileName), all[i].Samples) << all[i].FileName;
    }
    EXPECT_TRUE(MakeSoundEffect("nothing.wav").empty());
    EXPECT_TRUE(MakeSoundEffect("").empty());
}

TEST(TuneVoice, ReadsNotesRestsChordsAndLengths) {
    const std::vector<TTuneNote> notes = ParseTuneVoice("A4 C5:2 | r Bb3+D4:2 | C#6 r:2", 3);
    const std::vector<TTuneNote> expected = {
        {0, 1, 0},    // A4
        {1, 2, 3},    // C5
        {4, 2, -11},  // Bb3, struck with
        {4, 2, -7},   // D4
        {6, 1, 16},   // C#6
    };
    EXPECT_EQ(notes, expected);
}

TEST(TuneVoice, RefusesABarOfTheWrongLengthOrANoteItCannotRead) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"A4 A4 A4 | A4", "bar 2: holds 1 beats, not 3"},
        {"A4 A4 | A4:3", "bar 1: holds 2 beats, not 3"},
        {"A4 A4 A4 A4", "bar 1: holds 4 beats, not 3"},
        {"A4:3 | A4:2 A4:2", "bar 2: holds 4 beats, not 3"},
        {"H4:3", "bar 1: 'H4' is not a note"},
        {"A:3", "bar 1: 'A' is not a note"},
        {"A4 Cx5:2", "bar 1: 'Cx5' is not a note"},
        {"A4 C55:2", "bar 1: 'C55' is not a note"},
        {"A4:3 | A4:0 A4:3", "bar 2: 'A4:0' has no length from 1 to 9 beats"},
        {"A4:12", "bar 1: 'A4:12' has no length from 1 to 9 beats"},
        {"A4+:3", "bar 1: '' is not a note"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            (void)ParseTuneVoice(c.text, 3);
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(WinterTune, EveryVoiceFillsTheLoopAndTheBassStrikesEachBar) {
    const double loopBeats = kWinterTuneBars * kWinterTuneBeatsPerBar;
    for (const auto& voice : {WinterTuneMelody(), WinterTuneBass(), WinterTuneChords()}) {
        ASSERT_FALSE(voice.empty());
        double last = 0;
        for (const TTuneNote& n : voice) {
            last = std::max(last, n.Beat + n.Beats);
            EXPECT_GE(n.Semitone, -36); // nothing below A1 or above A6
            EXPECT_LE(n.Semitone, 24);
        }
        EXPECT_EQ(last, loopBeats);
    }
    const std::vector<TTuneNote> bass = WinterTuneBass();
    ASSERT_EQ(bass.size(), static_cast<std::size_t>(kWinterTuneBars));
    for (int bar = 0; bar < kWinterTuneBars; ++bar) {
        EXPECT_EQ(bass[static_cast<std::size_t>(bar)].Beat, bar * kWinterTuneBeatsPerBar);
    }
}

TEST(WinterTune, IsAQuietLoopWithoutASeamOrAnOffset) {
    const std::vector<std::int16_t> tune = RenderWinterTune();
    ASSERT_EQ(tune.size(), kWinterTuneSamples);
    EXPECT_EQ(kWinterTuneSamples % 1200, 0u); // whole ticks of the game
    int loudest = 0;
    double sum = 0;
    int largestStep = 0;
    for (std::size_t i = 0; i < tune.size(); ++i) {
        loudest = std::max(loudest, std::abs(static_cast<int>(tune[i])));
        sum += tune[i];
        if (i > 0) {
            largestStep = std::max(largestStep, std::abs(tune[i] - tune[i - 1]));
        }
    }
    EXPECT_EQ(loudest, static_cast<int>(std::floor(kWinterTunePeak * 32767 + 0.5)));
    EXPECT_LT(std::abs(sum / static_cast<double>(tune.size())), 20.0);
    // Played round, the step from the last sample to the first is no larger than steps within.
    EXPECT_LE(std::abs(tune.front() - tune.back()), largestStep);
    // The last bar still rings into the first: the loop's opening holds those tails, not silence.
    EXPECT_NE(tune.front(), 0);
    // Every beat where the melody strikes a note is louder just after than just before.
    const auto melody = WinterTuneMelody();
    int louderAfter = 0;
    for (const TTuneNote& n : melody) {
        const auto at = static_cast<std::size_t>(n.Beat * kWinterTuneSamplesPerBeat);
        const std::size_t before = at >= 2400 ? at - 2400 : at + tune.size() - 2400;
        double energyBefore = 0;
        double energyAfter = 0;
        for (std::size_t i = 0; i < 2400; ++i) {
            energyBefore += std::pow(tune[(before + i) % tune.size()], 2);
            energyAfter += std::pow(tune[(at + 1200 + i) % tune.size()], 2);
        }
        louderAfter += energyAfter > energyBefore ? 1 : 0;
    }
    EXPECT_GE(louderAfter, static_cast<int>(melody.size() * 3 / 4));
}

TEST(WinterTune, RenderedInStepsIsTheSameAsAllAtOnce) {
    const std::vector<std::int16_t> whole = RenderWinterTune();
    for (const std::size_t step : {std::size_t{1}, std::size_t{37}}) {
        SCOPED_TRACE(step);
        TWinterTuneRenderer renderer;
        const std::size_t tones = renderer.TonesLeft();
        ASSERT_GT(tones, 100u);
        std::size_t calls = 1;
        while (!renderer.Step(step)) {
            ASSERT_EQ(renderer.TonesLeft(), tones - calls * step);
            ++calls;
        }
        EXPECT_EQ(renderer.TonesLeft(), 0u);
        EXPECT_EQ(calls, (tones + step - 1) / step);
        EXPECT_EQ(renderer.Finish(), whole);
    }
    // Finish with tones still to go renders the rest.
    TWinterTuneRenderer partway;
    partway.Step(50);
    EXPECT_EQ(partway.Finish(), whole);
}

// The tune is rendered on every machine the game runs on (the browser too) from arithmetic that
// gives the same bytes everywhere; this pins those bytes, so a change of compiler or library
// that moved a single sample would show here before players heard two different tunes.
TEST(WinterTune, RendersTheSameBytesEverywhere) {
    const std::vector<std::int16_t> tune = RenderWinterTune();
    std::uint64_t hash = 14695981039346656037ULL; // FNV-1a over the little-endian bytes
    for (const std::int16_t s : tune) {
        for (const int shift : {0, 8}) {
            hash ^= static_cast<std::uint8_t>(static_cast<std::uint16_t>(s) >> shift);
            hash *= 1099511628211ULL;
        }
    }
    EXPECT_EQ(hash, 0x0d39412ba406d7c8ULL) << std::hex << hash;
}

} // namespace
} // namespace yr
