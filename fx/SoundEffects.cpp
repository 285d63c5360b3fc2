#include "fx/SoundEffects.h"

#include "fx/Synth.h"
#include "fx/WinterTune.h"

#include <utility>

namespace yr {

namespace {

// The frequency of a written note, "C#6".
double Pitch(std::string_view name) { return NoteHz(ParseTuneVoice(name, 1).front().Semitone); }


// A snowball bursting on a ghost: a soft puff of snow and a quick falling "pew", with a tiny
// glint of a bell.
void Shot(TSynthBuffer& b) {
    b.Add(TTone{.Wave = TWave::Noise, .Level = 0.5, .Attack = 0.002, .Gate = 0.02, .Release = 0.07,
                .LowPassHz = 6000, .LowPassEndHz = 700, .HighPassHz = 250, .Seed = 11});
    b.Add(TTone{.Wave = TWave::Sine, .Hz = 1100, .SlideSemitones = -14, .SlideTime = 0.1, .Level = 0.7,
                .Attack = 0.003, .Gate = 0.06, .Release = 0.06});
    AddBell(b, 0.015, Pitch("C7"), 0.15, 0.08, 0.06);
}

// A click into thin air: a dull, quiet thump.
void Miss(TSynthBuffer& b) {
    b.Add(TTone{.Wave = TWave::Sine, .Hz = 260, .SlideSemitones = -7, .Level = 0.6, .Attack = 0.004, .Gate = 0.04,
                .Release = 0.07});
    b.Add(TTone{.Wave = TWave::Noise, .Level = 0.25, .Attack = 0.002, .Gate = 0.015, .Release = 0.05,
                .LowPassHz = 900, .LowPassEndHz = 300, .Seed = 23});
}

// A present pops up: three little sleigh bells rising, over a breath of frost.
void PresentAppear(TSynthBuffer& b) {
    const char* notes[] = {"C6", "E6", "G6"};
    for (int i = 0; i < 3; ++i) {
        AddBell(b, 0.06 * i, Pitch(notes[i]), 0.4, 0.16, 0.1);
    }
    b.Add(TTone{.Wave = TWave::Noise, .Level = 0.06, .Attack = 0.03, .Gate = 0.15, .Release = 0.15,
                .HighPassHz = 5000, .Seed = 37});
}

// A present melts away unclaimed: a wavering tone sinking an octave and a soft puff.
void PresentGone(TSynthBuffer& b) {
    b.Add(TTone{.Wave = TWave::Triangle, .Hz = Pitch("G5"), .SlideSemitones = -12, .SlideTime = 0.3,
                .VibratoHz = 7, .VibratoSemitones = 0.3, .Level = 0.5, .Attack = 0.01, .Gate = 0.25,
                .Release = 0.1, .LowPassHz = 2500, .LowPassEndHz = 600});
    b.Add(TTone{.Wave = TWave::Noise, .Level = 0.2, .Attack = 0.01, .Gate = 0.05, .Release = 0.2,
                .LowPassHz = 2000, .LowPassEndHz = 300, .Seed = 41});
}

// A coin: the bright two-note chime every player knows to mean "yours".
void PickupCoin(TSynthBuffer& b) {
    b.Add(TTone{.Wave = TWave::Square, .Hz = Pitch("B5"), .Level = 0.3, .Gate = 0.06, .Release = 0.04,
                .LowPassHz = 4000});
    b.Add(TTone{.Wave = TWave::Square, .At = 0.07, .Hz = Pitch("E6"), .Level = 0.3, .Decay = 0.12, .Sustain = 0.3,
                .Gate = 0.16, .Release = 0.1, .LowPassHz = 4000});
    AddBell(b, 0, Pitch("B5"), 0.25, 0.06, 0.04);
    AddBell(b, 0.07, Pitch("E6"), 0.3, 0.2, 0.08);
}

// Ammunition: two clicks of a loading catch and a short rising pair of notes.
void PickupAmmo(TSynthBuffer& b) {
    for (const double at : {0.0, 0.08}) {
        b.Add(TTone{.Wave = TWave::Noise, .At = at, .Level = 0.5, .Attack = 0.001, .Gate = 0.006, .Release = 0.02,
                    .LowPassHz = 4500, .HighPassHz = 900, .Seed = 53});
    }
    b.Add(TTone{.Wave = TWave::Triangle, .At = 0.08, .Hz = Pitch("E5"), .Level = 0.45, .Gate = 0.06,
                .Release = 0.03, .LowPassHz = 3000});
    b.Add(TTone{.Wave = TWave::Triangle, .At = 0.15, .Hz = Pitch("A5"), .Level = 0.45, .Decay = 0.08,
                .Sustain = 0.4, .Gate = 0.08, .Release = 0.06, .LowPassHz = 3000});
}

// The skull: a trembling, sinking tritone with a low hum under it; a new ghost is coming.
void PickupSkull(TSynthBuffer& b) {
    for (const auto& [note, level] : {std::pair{"A3", 0.45}, std::pair{"Eb4", 0.3}}) {
        b.Add(TTone{.Wave = TWave::Triangle, .Hz = Pitch(note), .SlideSemitones = -5, .SlideTime = 0.5,
                    .VibratoHz = 6, .VibratoSemitones = 0.4, .Level = level, .Attack = 0.02, .Gate = 0.42,
                    .Release = 0.15, .LowPassHz = 1200});
    }
    b.Add(TTone{.Wave = TWave::Sine, .Hz = Pitch("A2"), .SlideSemitones = -3, .Level = 0.4, .Attack = 0.03,
                .Gate = 0.45, .Release = 0.12});
}

// Slower: a tone winding down like a tired music box.
void PickupSlower(TSynthBuffer& b) {
    b.Add(TTone{.Wave = TWave::Triangle, .Hz = Pitch("E5"), .SlideSemitones = -19, .SlideTime = 0.35,
                .VibratoHz = 5, .VibratoSemitones = 0.15, .Level = 0.5, .Attack = 0.01, .Gate = 0.33,
                .Release = 0.08, .LowPassHz = 2500, .LowPassEndHz = 900});
    b.Add(TTone{.Wave = TWave::Sine, .Hz = Pitch("E4"), .SlideSemitones = -19, .SlideTime = 0.35, .Level = 0.3,
                .Attack = 0.01, .Gate = 0.33, .Release = 0.08});
}

// Faster: a quick upward whoosh that lands on a bell.
void PickupFaster(TSynthBuffer& b) {
    b.Add(TTone{.Wave = TWave::Triangle, .Hz = Pitch("E4"), .SlideSemitones = 19, .SlideTime = 0.2,
                .Level = 0.45, .Attack = 0.01, .Gate = 0.2, .Release = 0.05, .LowPassHz = 1500,
                .LowPassEndHz = 5000});
    b.Add(TTone{.Wave = TWave::Noise, .Level = 0.12, .Attack = 0.05, .Gate = 0.15, .Release = 0.06,
                .LowPassHz = 800, .LowPassEndHz = 6000, .Seed = 61});
    AddBell(b, 0.2, Pitch("B5"), 0.35, 0.15, 0.08);
}

// Stop: everything freezes, a cluster of icy bells over a glassy hum and a hiss of frost.
void PickupStop(TSynthBuffer& b) {
    const std::pair<const char*, double> bells[] = {{"A6", 0.0}, {"C#7", 0.035}, {"E7", 0.07}, {"A7", 0.105}};
    for (const auto& [note, at] : bells) {
        AddBell(b, at, Pitch(note), 0.25, 0.45, 0.2);
    }
    b.Add(TTone{.Wave = TWave::Sine, .Hz = Pitch("A5"), .SlideSemitones = -1, .VibratoHz = 9,
                .VibratoSemitones = 0.05, .Level = 0.25, .Attack = 0.05, .Gate = 0.45, .Release = 0.25});
    b.Add(TTone{.Wave = TWave::Noise, .Level = 0.05, .Attack = 0.08, .Gate = 0.25, .Release = 0.35,
                .LowPassHz = 10000, .HighPassHz = 6000, .Seed = 71});
}

// TNT: a deep, rounded boom and rumbling snow, low-passed so it thuds rather than crackles.
void PickupTnt(TSynthBuffer& b) {
    b.Add(TTone{.Wave = TWave::Noise, .Level = 0.9, .Attack = 0.003, .Decay = 0.18, .Sustain = 0, .Gate = 0.25,
                .Release = 0.5, .LowPassHz = 3000, .LowPassEndHz = 100, .Seed = 83});
    b.Add(TTone{.Wave = TWave::Sine, .Hz = 120, .SlideSemitones = -24, .SlideTime = 0.4, .Level = 0.8,
                .Attack = 0.004, .Decay = 0.2, .Sustain = 0.3, .Gate = 0.2, .Release = 0.4});
}

// A ghost grabs the present: a sly, wobbling "woo-oo", up and then down.
void GhostCarry(TSynthBuffer& b) {
    b.Add(TTone{.Wave = TWave::Triangle, .Hz = Pitch("G4"), .SlideSemitones = 5, .VibratoHz = 7,
                .VibratoSemitones = 0.35, .Level = 0.45, .Attack = 0.03, .Gate = 0.15, .Release = 0.05,
                .LowPassHz = 1500});
    b.Add(TTone{.Wave = TWave::Triangle, .At = 0.15, .Hz = Pitch("C5"), .SlideSemitones = -9, .VibratoHz = 7,
                .VibratoSemitones = 0.35, .Level = 0.45, .Attack = 0.04, .Gate = 0.2, .Release = 0.08,
                .LowPassHz = 1500});
}

// A ghost thaws: ice ticking as it cracks, then two drops of meltwater.
void GhostThaw(TSynthBuffer& b) {
    const double cracks[] = {0.0, 0.025, 0.06, 0.075, 0.11};
    std::uint32_t seed = 101;
    for (const double at : cracks) {
        b.Add(TTone{.Wave = TWave::Noise, .At = at, .Level = 0.35, .Attack = 0.001, .Gate = 0.004,
                    .Release = 0.015, .LowPassHz = 7000, .HighPassHz = 2000, .Seed = seed++});
    }
    for (const auto& [note, at] : {std::pair{"G6", 0.16}, std::pair{"D6", 0.28}}) {
        b.Add(TTone{.Wave = TWave::Sine, .At = at, .Hz = Pitch(note), .SlideSemitones = 5, .SlideTime = 0.04,
                    .Level = 0.45, .Attack = 0.002, .Decay = 0.03, .Sustain = 0, .Gate = 0.04, .Release = 0.06});
    }
}

// The game is over: a slow, falling phrase that settles on the home note, with a low bell.
void GameOver(TSynthBuffer& b) {
    const std::pair<const char*, double> phrase[] = {{"G4", 0.0}, {"E4", 0.28}, {"C#4", 0.56}, {"D4", 0.84}};
    for (const auto& [note, at] : phrase) {
        const bool last = at > 0.8;
        b.Add(TTone{.Wave = TWave::Triangle, .At = at, .Hz = Pitch(note), .VibratoHz = 5,
                    .VibratoSemitones = last ? 0.1 : 0.0, .Level = 0.45, .Attack = 0.02, .Decay = 0.3,
                    .Sustain = 0.5, .Gate = last ? 0.35 : 0.24, .Release = last ? 0.2 : 0.06, .LowPassHz = 1600});
    }
    b.Add(TTone{.Wave = TWave::Sine, .At = 0.84, .Hz = Pitch("D3"), .Level = 0.35, .Attack = 0.03, .Decay = 0.3,
                .Sustain = 0.4, .Gate = 0.35, .Release = 0.2});
    AddBell(b, 0.84, Pitch("D5"), 0.15, 0.35, 0.2);
}

// A fresh start: a bright run of bells up the major chord.
void Restart(TSynthBuffer& b) {
    const char* notes[] = {"D5", "F#5", "A5", "D6"};
    for (int i = 0; i < 4; ++i) {
        const double at = 0.06 * i;
        AddBell(b, at, Pitch(notes[i]), 0.35, i == 3 ? 0.2 : 0.07, 0.08);
        b.Add(TTone{.Wave = TWave::Triangle, .At = at, .Hz = Pitch(notes[i]), .Level = 0.25, .Gate = 0.05,
                    .Release = 0.05, .LowPassHz = 3000});
    }
}

// Every effect: its file, its length in seconds, how loud its loudest sample is (as a fraction of
// full scale: this sets the effects' loudness against each other, and none comes near clipping)
// and its recipe.
struct TRecipe {
    std::string_view FileName;
    double Seconds;
    double Peak;
    void (*Build)(TSynthBuffer&);
};
constexpr TRecipe kRecipes[] = {
    {"shot.wav", 0.16, 0.55, Shot},
    {"miss.wav", 0.12, 0.35, Miss},
    {"present_appear.wav", 0.40, 0.45, PresentAppear},
    {"present_gone.wav", 0.36, 0.40, PresentGone},
    {"pickup_coin.wav", 0.36, 0.50, PickupCoin},
    {"pickup_ammo.wav", 0.30, 0.50, PickupAmmo},
    {"pickup_skull.wav", 0.58, 0.50, PickupSkull},
    {"pickup_slower.wav", 0.42, 0.50, PickupSlower},
    {"pickup_faster.wav", 0.44, 0.50, PickupFaster},
    {"pickup_stop.wav", 0.76, 0.45, PickupStop},
    {"pickup_tnt.wav", 0.76, 0.70, PickupTnt},
    {"ghost_carry.wav", 0.44, 0.40, GhostCarry},
    {"ghost_thaw.wav", 0.38, 0.45, GhostThaw},
    {"game_over.wav", 1.40, 0.50, GameOver},
    {"restart.wav", 0.46, 0.45, Restart},
};

std::vector<std::int16_t> Render(const TRecipe& recipe) {
    TSynthBuffer buffer(recipe.Seconds);
    recipe.Build(buffer);
    return FinishSound(std::move(buffer.Samples()), TFinish{.Peak = recipe.Peak});
}

} // namespace

const std::vector<std::string_view>& SoundEffectNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> all;
        for (const TRecipe& recipe : kRecipes) {
            all.push_back(recipe.FileName);
        }
        return all;
    }();
    return names;
}

std::vector<std::int16_t> MakeSoundEffect(std::string_view fileName) {
    for (const TRecipe& recipe : kRecipes) {
        if (recipe.FileName == fileName) {
            return Render(recipe);
        }
    }
    return {};
}

std::vector<TSoundEffect> MakeAllSoundEffects() {
    std::vector<TSoundEffect> all;
    for (const TRecipe& recipe : kRecipes) {
        all.push_back(TSoundEffect{recipe.FileName, Render(recipe)});
    }
    return all;
}

} // namespace yr
