#pragma once
// The game's winter tune: a quiet waltz written as notes in WinterTune.cpp, rendered by the
// synthesiser when it is wanted rather than shipped as a recording, so it costs the browser's
// download only the code (a few kilobytes) instead of a megabyte or two of samples.
//
// The player turns it on (it is off by default); a mixer loops the samples end to start and
// plays them at the tune's own volume. Rendering takes a fraction of a second, so it is best
// done when the tune is first switched on: on a thread of its own, or a few notes a frame
// with TWinterTuneRenderer.
#include "fx/Synth.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace yr {

// One note of a voice: when it starts and how long it lasts, in beats from the loop's start,
// and its pitch in semitones from A4.
struct TTuneNote {
    double Beat = 0;
    double Beats = 0;
    int Semitone = 0;
    friend bool operator==(const TTuneNote&, const TTuneNote&) = default;
};

// Reads a voice written as bars of notes: "D5 F5:2 | A4+C#5:3 | r G4:2", where a note is a
// letter, an optional # or b and an octave, ":N" holds it N beats (1 without), "r" is a rest
// and "+" joins notes struck together (they share the duration written after the last one).
// Every bar must hold exactly beatsPerBar beats; a mistake throws std::invalid_argument
// naming the bar.
[[nodiscard]] std::vector<TTuneNote> ParseTuneVoice(std::string_view text, int beatsPerBar);

inline constexpr int kWinterTuneBeatsPerBar = 3;
inline constexpr int kWinterTuneBars = 16;
// 120 beats a minute: a beat is 24000 samples, exactly 20 ticks of the game.
inline constexpr int kWinterTuneSamplesPerBeat = 24000;
inline constexpr std::size_t kWinterTuneSamples =
    std::size_t{kWinterTuneBars} * kWinterTuneBeatsPerBar * kWinterTuneSamplesPerBeat;
// The loudest sample of the tune, as a fraction of full scale: quieter than every effect, so it
// sits underneath them even before its own volume is applied.
inline constexpr double kWinterTunePeak = 0.3;

// The voices as written, for tests and for anyone re-scoring the tune.
[[nodiscard]] std::vector<TTuneNote> WinterTuneMelody();
[[nodiscard]] std::vector<TTuneNote> WinterTuneBass();
[[nodiscard]] std::vector<TTuneNote> WinterTuneChords();

// The whole loop at 48000 Hz, kWinterTuneSamples long; the notes that ring past its end are
// folded back onto its start, so it loops without a seam. The same bytes on every machine.
// About a fifth of a second of work on a desktop machine.
[[nodiscard]] std::vector<std::int16_t> RenderWinterTune();

// The same loop made a few notes at a time, for a caller that cannot stop for the whole of it
// (the browser, between frames): Step until it says it is done, then Finish. Finish alone
// renders whatever is left; the bytes are the same as RenderWinterTune's either way.
class TWinterTuneRenderer {
public:
    TWinterTuneRenderer();
    // Renders up to `tones` more tones (a tone is at most about a second of one voice); true
    // once every tone is in.
    bool Step(std::size_t tones);
    [[nodiscard]] std::size_t TonesLeft() const { return tones_.size() - next_; }
    // The finished loop; the renderer is spent afterwards.
    [[nodiscard]] std::vector<std::int16_t> Finish();

private:
    std::vector<TTone> tones_;
    std::size_t next_ = 0;
    TSynthBuffer buffer_;
};

} // namespace yr
