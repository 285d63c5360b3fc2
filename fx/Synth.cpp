#include "fx/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace yr {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLn2 = 0.69314718055994530942;
constexpr double kLog2E = 1.44269504088896340736;
constexpr double kSecondsPerSample = 1.0 / kSynthRate;

// floor(x) for |x| < 2^62, without a call into the library (baseline x86-64 has no instruction
// for it); exact, like floor.
[[nodiscard]] double Floor(double x) {
    const auto whole = static_cast<double>(static_cast<std::int64_t>(x)); // towards zero
    return whole > x ? whole - 1 : whole;
}

// The Taylor coefficients of e^g from g^13 down to g^0.
constexpr double kExpTaylor[] = {1.0 / 6227020800.0, 1.0 / 479001600.0, 1.0 / 39916800.0, 1.0 / 3628800.0,
                                 1.0 / 362880.0,     1.0 / 40320.0,     1.0 / 5040.0,     1.0 / 720.0,
                                 1.0 / 120.0,        1.0 / 24.0,        1.0 / 6.0,        1.0 / 2.0,
                                 1.0,                1.0};

// e^x through 2^x, for the filters' coefficients and the envelopes.
[[nodiscard]] double SynthExp(double x) { return SynthExp2(x * kLog2E); }

// Raised-cosine ramp from 0 at u = 0 to 1 at u = 1.
[[nodiscard]] double Ramp(double u) {
    if (u <= 0) {
        return 0;
    }
    if (u >= 1) {
        return 1;
    }
    return 0.5 - 0.5 * SynthSine(0.5 * u + 0.25);
}

// sin(2 pi phase) for a phase in [0, 1), from a table of one cycle read with straight lines
// between its entries: within 2e-6 of the sine (some 110 dB down), and several times quicker
// than the series, which matters for a tune of a million samples rendered in the browser.
[[nodiscard]] double TableSine(double phase) {
    constexpr int kSize = 2048;
    static const std::vector<double> table = [] {
        std::vector<double> entries(kSize + 1);
        for (int i = 0; i <= kSize; ++i) {
            entries[static_cast<std::size_t>(i)] = SynthSine(static_cast<double>(i) / kSize);
        }
        return entries;
    }();
    const double x = phase * kSize;
    const auto i = static_cast<std::size_t>(x);
    const double f = x - static_cast<double>(i);
    return table[i] + f * (table[i + 1] - table[i]);
}

// A value in [-1, 1) per call; xorshift32, so a seed gives the same noise everywhere.
class TNoise {
public:
    explicit TNoise(std::uint32_t seed) : state_(seed == 0 ? 0x9E3779B9u : seed) {}
    [[nodiscard]] double Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(static_cast<std::int32_t>(state_)) / 2147483648.0;
    }

private:
    std::uint32_t state_;
};

// The part of the square's harmonics kept: full below 9 kHz, fading out to none at 12 kHz. The
// odd harmonics come from the fundamental by sin((k+2)x) = 2 cos(2x) sin(kx) - sin((k-2)x).
[[nodiscard]] double SquareWave(double phase, double hz) {
    constexpr double kFull = 9000;
    constexpr double kNone = 12000;
    const double s1 = TableSine(phase);
    const double twoCos2x = 2 * (1 - 2 * s1 * s1);
    double previous = -s1;
    double current = s1;
    double sum = 0;
    for (int k = 1; k <= 31 && k * hz < kNone; k += 2) {
        const double weight = std::min(1.0, (kNone - k * hz) / (kNone - kFull));
        sum += weight * current / k;
        const double next = twoCos2x * current - previous;
        previous = current;
        current = next;
    }
    return sum * (4 / kPi);
}

[[nodiscard]] double Oscillator(TWave wave, double phase, double hz, TNoise& noise) {
    switch (wave) {
    case TWave::Sine:
        return TableSine(phase);
    case TWave::Triangle:
        return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
    case TWave::Square:
        return SquareWave(phase, hz);
    case TWave::Noise:
        return noise.Next();
    }
    return 0;
}

// A one-pole low-pass's coefficient for a cut-off in Hz.
[[nodiscard]] double OnePole(double hz) {
    return 1 - SynthExp(-2 * kPi * std::min(hz, 0.45 * kSynthRate) / kSynthRate);
}

} // namespace

double SynthSine(double cycles) {
    double x = cycles - Floor(cycles); // [0, 1)
    if (x >= 0.5) {
        x -= 1; // [-0.5, 0.5)
    }
    if (x > 0.25) {
        x = 0.5 - x; // sin(pi - t) = sin(t)
    } else if (x < -0.25) {
        x = -0.5 - x;
    }
    const double t = 2 * kPi * x; // [-pi/2, pi/2]
    const double t2 = t * t;
    // Taylor series to t^15: the first term left out is below 1e-9 on this range.
    double p = -1.0 / 1307674368000.0;
    p = p * t2 + 1.0 / 6227020800.0;
    p = p * t2 - 1.0 / 39916800.0;
    p = p * t2 + 1.0 / 362880.0;
    p = p * t2 - 1.0 / 5040.0;
    p = p * t2 + 1.0 / 120.0;
    p = p * t2 - 1.0 / 6.0;
    p = p * t2 + 1.0;
    return p * t;
}

double SynthExp2(double x) {
    x = std::clamp(x, -1000.0, 1000.0); // 2^whole stays a normal number
    const double whole = Floor(x);
    const double g = (x - whole) * kLn2; // [0, ln 2)
    // e^g by its Taylor series to g^13.
    double p = 0;
    for (const double c : kExpTaylor) {
        p = p * g + c;
    }
    // Times 2^whole, built from its bits: exact, as ldexp is, without a call into the library.
    // (The browser's standard library has no std::bit_cast yet.)
    const auto bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(whole) + 1023) << 52;
    double power = 0;
    std::memcpy(&power, &bits, sizeof power);
    return p * power;
}

double SynthLog2(double x) {
    if (!(x > 0)) {
        return -1000;
    }
    int exponent = 0;
    double m = std::frexp(x, &exponent); // [0.5, 1)
    m *= 2;
    exponent -= 1;                       // x = m * 2^exponent, m in [1, 2)
    if (m > 1.4142135623730951) {        // keep s small: m in [0.707, 1.414)
        m *= 0.5;
        exponent += 1;
    }
    const double s = (m - 1) / (m + 1); // |s| < 0.172
    const double s2 = s * s;
    // ln m = 2 (s + s^3/3 + s^5/5 + ...)
    double p = 0;
    for (int k = 21; k >= 1; k -= 2) {
        p = p * s2 + 1.0 / k;
    }
    return exponent + 2 * s * p * kLog2E;
}

double NoteHz(double semitones) { return 440 * SynthExp2(semitones / 12); }

TSynthBuffer::TSynthBuffer(double seconds)
    : samples_(static_cast<std::size_t>(std::max(0.0, std::ceil(seconds * kSynthRate))), 0.0) {}

void TSynthBuffer::Add(const TTone& tone) {
    if (samples_.empty()) {
        return;
    }
    const auto first = static_cast<std::int64_t>(std::floor(tone.At * kSynthRate + 0.5));
    const auto count = static_cast<std::int64_t>(std::ceil((tone.Gate + tone.Release) * kSynthRate));
    const auto size = static_cast<std::int64_t>(samples_.size());
    const double slideTime = tone.SlideTime > 0 ? tone.SlideTime : tone.Gate;
    const double total = tone.Gate + tone.Release;
    const double cutoffOctaves =
        tone.LowPassHz > 0 && tone.LowPassEndHz > 0 ? SynthLog2(tone.LowPassEndHz / tone.LowPassHz) : 0;
    const double highPass = tone.HighPassHz > 0 ? OnePole(tone.HighPassHz) : 0;
    // Most tones hold one pitch and one cut-off: those are worked out once, not every sample.
    const bool steadyPitch = tone.SlideSemitones == 0 && tone.VibratoSemitones == 0;
    const bool steadyCutoff = cutoffOctaves == 0;
    const double steadyLowPass = tone.LowPassHz > 0 ? OnePole(tone.LowPassHz) : 0;
    // The decay after the attack, as a factor a sample.
    const double decayStep = tone.Decay > 0 ? SynthExp(-1.0 / (tone.Decay * kSynthRate)) : 1.0;
    // A tone that decays to nothing stops once it is 100 dB down, far below anything 16 bits hold.
    const bool diesAway = tone.Decay > 0 && tone.Sustain == 0;

    TNoise noise(tone.Seed);
    double phase = 0;
    double low1 = 0;
    double low2 = 0;
    double highState = 0;
    double decay = 1;
    for (std::int64_t n = 0; n < count; ++n) {
        const std::int64_t index = first + n;
        if (index >= size) {
            break;
        }
        const double t = static_cast<double>(n) * kSecondsPerSample;

        double hz = tone.Hz;
        if (!steadyPitch) {
            double semitones = tone.SlideSemitones * std::min(1.0, t / slideTime);
            if (tone.VibratoSemitones != 0) {
                semitones += tone.VibratoSemitones * SynthSine(tone.VibratoHz * t);
            }
            hz = tone.Hz * SynthExp2(semitones / 12);
        }
        double value = Oscillator(tone.Wave, phase, hz, noise);
        phase += hz * kSecondsPerSample;
        if (phase >= 1) {
            phase -= 1; // a step is less than a cycle
        }

        if (tone.LowPassHz > 0) {
            const double a =
                steadyCutoff ? steadyLowPass : OnePole(tone.LowPassHz * SynthExp2(cutoffOctaves * t / total));
            low1 += a * (value - low1);
            low2 += a * (low1 - low2);
            value = low2;
        }
        if (tone.HighPassHz > 0) {
            highState += highPass * (value - highState);
            value -= highState;
        }

        double envelope = 1;
        if (t < tone.Attack) {
            envelope = Ramp(t / tone.Attack);
        } else if (tone.Decay > 0) {
            envelope = tone.Sustain + (1 - tone.Sustain) * decay;
            decay *= decayStep;
            if (diesAway && decay < 1e-5) {
                break;
            }
        }
        if (t > tone.Gate) {
            envelope *= tone.Release > 0 ? 1 - Ramp((t - tone.Gate) / tone.Release) : 0.0;
        }
        // The filters and the noise run from the tone's start even where it begins before the
        // buffer, so a clipped tone's tail is the same as the whole one's.
        if (index >= 0) {
            samples_[static_cast<std::size_t>(index)] += tone.Level * envelope * value;
        }
    }
}

std::vector<TTone> BellTones(double at, double hz, double level, double gate, double release) {
    struct Partial {
        double Ratio;
        double Level;
    };
    // Partials of a small struck bar, roughly: the higher ones are quieter and die sooner.
    constexpr Partial kPartials[] = {{1.0, 1.0}, {2.76, 0.40}, {5.40, 0.18}, {8.93, 0.08}};
    std::vector<TTone> tones;
    for (const Partial& p : kPartials) {
        if (hz * p.Ratio >= 12000) {
            break;
        }
        tones.push_back(TTone{.Wave = TWave::Sine,
                              .At = at,
                              .Hz = hz * p.Ratio,
                              .Level = level * p.Level,
                              .Attack = 0.002,
                              .Decay = gate * 0.45 / p.Ratio,
                              .Sustain = 0,
                              .Gate = gate,
                              .Release = release});
    }
    return tones;
}

void AddBell(TSynthBuffer& buffer, double at, double hz, double level, double gate, double release) {
    for (const TTone& tone : BellTones(at, hz, level, gate, release)) {
        buffer.Add(tone);
    }
}

std::vector<std::int16_t> FinishSound(std::vector<double> samples, const TFinish& finish) {
    if (finish.DcCutHz > 0) {
        const double a = OnePole(finish.DcCutHz);
        double low = 0;
        for (double& s : samples) {
            low += a * (s - low);
            s -= low;
        }
    }
    const auto size = samples.size();
    const auto fadeIn = std::min(size, static_cast<std::size_t>(finish.FadeIn * kSynthRate));
    const auto fadeOut = std::min(size, static_cast<std::size_t>(finish.FadeOut * kSynthRate));
    for (std::size_t i = 0; i < fadeIn; ++i) {
        samples[i] *= Ramp(static_cast<double>(i) / static_cast<double>(fadeIn));
    }
    for (std::size_t i = 0; i < fadeOut; ++i) {
        samples[size - 1 - i] *= Ramp(static_cast<double>(i) / static_cast<double>(fadeOut));
    }
    double peak = 0;
    for (const double s : samples) {
        peak = std::max(peak, std::abs(s));
    }
    const double scale = peak > 0 ? finish.Peak * 32767 / peak : 0;
    std::vector<std::int16_t> out(size);
    for (std::size_t i = 0; i < size; ++i) {
        const double v = std::floor(samples[i] * scale + 0.5);
        out[i] = static_cast<std::int16_t>(std::clamp(v, -32767.0, 32767.0));
    }
    return out;
}

} // namespace yr
