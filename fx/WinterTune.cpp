#include "fx/WinterTune.h"

#include "fx/Synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>
#include <string>

namespace yr {

namespace {

// A slow waltz in D minor: a rising figure answered by a falling one, then the second half
// walks down to the home note. The bass strikes the first beat of each bar, soft two-note
// chords the second and third.
constexpr std::string_view kMelody =
    "D5 F5 A5 | G5:2 F5 | E5 F5 G5 | A5:3 | Bb5 A5 G5 | F5:2 D5 | E5 C#5 E5 | A4:3 |"
    "F5 E5 D5 | C5:2 D5 | Bb4 C5 D5 | F5:3 | G5 F5 E5 | D5:2 E5 | C#5 D5 E5 | D5:3";
constexpr std::string_view kBass =
    "D3:3 | G2:3 | C3:3 | F2:3 | Bb2:3 | G2:3 | A2:3 | A2:3 |"
    "D3:3 | C3:3 | Bb2:3 | F2:3 | C3:3 | Bb2:3 | A2:3 | D3:3";
constexpr std::string_view kChords =
    "r F4+A4 F4+A4 | r Bb3+D4 Bb3+D4 | r C4+E4 C4+E4 | r F4+A4 F4+A4 |"
    "r Bb3+D4 Bb3+D4 | r Bb3+D4 Bb3+D4 | r C#4+E4 C#4+E4 | r C#4+G4 C#4+G4 |"
    "r F4+A4 F4+A4 | r C4+E4 C4+E4 | r Bb3+D4 Bb3+D4 | r F4+A4 F4+A4 |"
    "r C4+E4 C4+G4 | r Bb3+D4 Bb3+F4 | r C#4+E4 C#4+G4 | r F4+A4 D4+F4";

[[noreturn]] void Fail(int bar, const std::string& what) {
    throw std::invalid_argument("bar " + std::to_string(bar) + ": " + what);
}

// "C#5" and the like: semitones from A4.
int ParsePitch(std::string_view name, int bar) {
    static constexpr int kFromA[] = {0, 2, -9, -7, -5, -4, -2}; // A B C D E F G within octave 4
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') {
        Fail(bar, "'" + std::string(name) + "' is not a note");
    }
    int semitone = kFromA[name[0] - 'A'];
    std::size_t i = 1;
    if (name[i] == '#' || name[i] == 'b') {
        semitone += name[i] == '#' ? 1 : -1;
        ++i;
    }
    if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) {
        Fail(bar, "'" + std::string(name) + "' is not a note");
    }
    return semitone + (name[i] - '4') * 12;
}

} // namespace

std::vector<TTuneNote> ParseTuneVoice(std::string_view text, int beatsPerBar) {
    std::vector<TTuneNote> notes;
    int bar = 1;
    int beat = 0;      // from the loop's start
    int barStart = 0;
    auto endBar = [&] {
        if (beat - barStart != beatsPerBar) {
            Fail(bar, "holds " + std::to_string(beat - barStart) + " beats, not " + std::to_string(beatsPerBar));
        }
        ++bar;
        barStart = beat;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ') {
            ++i;
            continue;
        }
        if (c == '|') {
            endBar();
            ++i;
            continue;
        }
        std::size_t end = text.find_first_of(" |", i);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view word = text.substr(i, end - i);
        i = end;
        int beats = 1;
        if (const std::size_t colon = word.find(':'); colon != std::string_view::npos) {
            const std::string_view count = word.substr(colon + 1);
            if (count.size() != 1 || count[0] < '1' || count[0] > '9') {
                Fail(bar, "'" + std::string(word) + "' has no length from 1 to 9 beats");
            }
            beats = count[0] - '0';
            word = word.substr(0, colon);
        }
        if (word != "r") {
            for (;;) {
                const std::size_t plus = word.find('+');
                notes.push_back(TTuneNote{.Beat = static_cast<double>(beat),
                                          .Beats = static_cast<double>(beats),
                                          .Semitone = ParsePitch(word.substr(0, plus), bar)});
                if (plus == std::string_view::npos) {
                    break;
                }
                word = word.substr(plus + 1);
            }
        }
        beat += beats;
    }
    endBar();
    return notes;
}

std::vector<TTuneNote> WinterTuneMelody() { return ParseTuneVoice(kMelody, kWinterTuneBeatsPerBar); }
std::vector<TTuneNote> WinterTuneBass() { return ParseTuneVoice(kBass, kWinterTuneBeatsPerBar); }
std::vector<TTuneNote> WinterTuneChords() { return ParseTuneVoice(kChords, kWinterTuneBeatsPerBar); }

namespace {

constexpr double kBeat = static_cast<double>(kWinterTuneSamplesPerBeat) / kSynthRate;
// Room past the loop's end for the last notes to ring out; longer than any release.
constexpr std::size_t kTailSamples = 2 * kSynthRate;

// Every tone of the tune, in the order they start.
std::vector<TTone> WinterTuneTones() {
    std::vector<TTone> tones;
    // The melody: a soft, slightly wavering flute-like triangle with a music-box bell on top.
    for (const TTuneNote& n : WinterTuneMelody()) {
        const double at = n.Beat * kBeat;
        const double hz = NoteHz(n.Semitone);
        tones.push_back(TTone{.Wave = TWave::Triangle,
                              .At = at,
                              .Hz = hz,
                              .VibratoHz = 4.5,
                              .VibratoSemitones = 0.06,
                              .Level = 0.45,
                              .Attack = 0.03,
                              .Decay = 0.5,
                              .Sustain = 0.45,
                              .Gate = n.Beats * kBeat * 0.85,
                              .Release = 0.2,
                              .LowPassHz = 1800});
        const std::vector<TTone> bell = BellTones(at, hz, 0.25, 0.6, 0.2);
        tones.insert(tones.end(), bell.begin(), bell.end());
    }
    // The bass: a round sine that dies away through the bar.
    for (const TTuneNote& n : WinterTuneBass()) {
        tones.push_back(TTone{.Wave = TWave::Sine,
                              .At = n.Beat * kBeat,
                              .Hz = NoteHz(n.Semitone),
                              .Level = 0.5,
                              .Attack = 0.02,
                              .Decay = 0.7,
                              .Sustain = 0.2,
                              .Gate = n.Beats * kBeat * 0.95,
                              .Release = 0.25});
    }
    // The chords: short, quiet plucks.
    for (const TTuneNote& n : WinterTuneChords()) {
        tones.push_back(TTone{.Wave = TWave::Triangle,
                              .At = n.Beat * kBeat,
                              .Hz = NoteHz(n.Semitone),
                              .Level = 0.14,
                              .Attack = 0.01,
                              .Decay = 0.12,
                              .Sustain = 0.25,
                              .Gate = n.Beats * kBeat * 0.6,
                              .Release = 0.12,
                              .LowPassHz = 1200});
    }
    std::stable_sort(tones.begin(), tones.end(), [](const TTone& a, const TTone& b) { return a.At < b.At; });
    return tones;
}

} // namespace

TWinterTuneRenderer::TWinterTuneRenderer() : tones_(WinterTuneTones()), buffer_(kWinterTuneSamples + kTailSamples) {}

bool TWinterTuneRenderer::Step(std::size_t tones) {
    const std::size_t end = std::min(tones_.size(), next_ + tones);
    for (; next_ < end; ++next_) {
        buffer_.Add(tones_[next_]);
    }
    return next_ == tones_.size();
}

std::vector<std::int16_t> TWinterTuneRenderer::Finish() {
    Step(tones_.size());
    // Fold what rings past the loop's end onto its start: played round, the notes of the last
    // bar die away under the first.
    std::vector<double>& samples = buffer_.Samples();
    for (std::size_t i = kWinterTuneSamples; i < samples.size(); ++i) {
        samples[i - kWinterTuneSamples] += samples[i];
    }
    samples.resize(kWinterTuneSamples);
    // No fades and no offset filter: either would put a step where the end meets the start.
    return FinishSound(std::move(samples), TFinish{.Peak = kWinterTunePeak, .FadeIn = 0, .FadeOut = 0, .DcCutHz = 0});
}

std::vector<std::int16_t> RenderWinterTune() { return TWinterTuneRenderer().Finish(); }

} // namespace yr
