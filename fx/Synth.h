#pragma once
// A small synthesiser for the game's sounds: oscillators with an envelope, a pitch slide, a
// vibrato and a low/high-pass filter, summed into a buffer and finished as 16-bit samples.
//
// Every step uses only +, -, *, / and sqrt on doubles, with its own sine and exponential rather
// than the C library's, so the same recipe gives the same bytes with every compiler and
// standard library (desktop and browser alike): the committed sound files can be checked
// against their source, and a tune rendered at start-up sounds the same everywhere.
#include <cstdint>
#include <vector>

namespace yr {

// One game tick is exactly 1200 samples at this rate.
inline constexpr int kSynthRate = 48000;

// sin(2 pi cycles), to within 1e-7.
[[nodiscard]] double SynthSine(double cycles);
// 2^x, to a relative 1e-9 (x is held within +-1000).
[[nodiscard]] double SynthExp2(double x);
// log2(x) for x > 0, to within 1e-9.
[[nodiscard]] double SynthLog2(double x);
// The frequency of a note `semitones` above (or below) A4 = 440 Hz.
[[nodiscard]] double NoteHz(double semitones);

enum class TWave : std::uint8_t {
    Sine,
    Triangle,
    Square, // band-limited: odd harmonics below a quarter of the rate, so it never buzzes
    Noise,  // white noise from the tone's own seed
};

// One sound-making gesture. Times are in seconds from the start of the sound being built.
// The note sounds for Gate seconds, then fades out over Release; the attack and release are
// raised-cosine curves, so a tone starts and stops without a click.
struct TTone {
    TWave Wave = TWave::Sine;
    double At = 0;
    double Hz = 440;
    // The pitch glides this many semitones over SlideTime (the gate when 0), evenly in pitch.
    double SlideSemitones = 0;
    double SlideTime = 0;
    double VibratoHz = 0;
    double VibratoSemitones = 0;
    double Level = 0.5;
    double Attack = 0.004;
    // After the attack the level falls towards Sustain with this time constant (none when 0).
    double Decay = 0;
    double Sustain = 1;
    double Gate = 0.1;
    double Release = 0.03;
    // A two-pole low-pass whose cut-off glides from LowPassHz to LowPassEndHz over the whole
    // tone (0: no filter; LowPassEndHz 0: no glide), and a one-pole high-pass (0: none).
    double LowPassHz = 0;
    double LowPassEndHz = 0;
    double HighPassHz = 0;
    std::uint32_t Seed = 1;

    [[nodiscard]] double End() const { return At + Gate + Release; }
};

// A sound being built: a mono buffer of doubles that tones are added into.
class TSynthBuffer {
public:
    explicit TSynthBuffer(double seconds);
    explicit TSynthBuffer(std::size_t samples) : samples_(samples, 0.0) {}

    // Adds the tone; whatever falls past the end of the buffer is dropped.
    void Add(const TTone& tone);

    [[nodiscard]] const std::vector<double>& Samples() const { return samples_; }
    [[nodiscard]] std::vector<double>& Samples() { return samples_; }

private:
    std::vector<double> samples_;
};

// A bell: a few inharmonic partials that die away faster the higher they are. Gate is how long
// the lowest one rings before its release.
void AddBell(TSynthBuffer& buffer, double at, double hz, double level, double gate, double release = 0.08);
// The same bell as the tones it is made of.
[[nodiscard]] std::vector<TTone> BellTones(double at, double hz, double level, double gate, double release = 0.08);

struct TFinish {
    double Peak = 0.5;         // the loudest sample, as a fraction of full scale
    double FadeIn = 0.002;     // seconds of raised-cosine fade at the start and the end, so the
    double FadeOut = 0.010;    // first and last samples are silent
    double DcCutHz = 25;       // a one-pole high-pass that takes out any offset (0: none)
};

// The buffer as 16-bit samples: high-passed, faded at both ends, scaled so its loudest sample
// is Peak of full scale, and rounded. A silent buffer stays silent.
[[nodiscard]] std::vector<std::int16_t> FinishSound(std::vector<double> samples, const TFinish& finish);

} // namespace yr
