#pragma once
// The game's sound effects, each a short recipe for the synthesiser in SoundEffects.cpp.
//
// tools/soundgen writes them to data/sounds/NAME.wav, where the desktop game reads them; the
// browser makes them here from the same recipes instead of downloading them (a download of the
// files would cost several times the page's budget for sound), and a test holds the committed
// files to what these recipes make, so both play the very same samples.
#include <cstdint>
#include <string_view>
#include <vector>

namespace yr {

struct TSoundEffect {
    std::string_view FileName; // in data/sounds, "shot.wav"
    std::vector<std::int16_t> Samples;
};

// The file names of every effect, in the order of the table of sounds the game plays.
[[nodiscard]] const std::vector<std::string_view>& SoundEffectNames();
// One effect by its file name, 48000 Hz mono; empty for a name that is not one of ours.
[[nodiscard]] std::vector<std::int16_t> MakeSoundEffect(std::string_view fileName);
// Every effect, in the order of SoundEffectNames().
[[nodiscard]] std::vector<TSoundEffect> MakeAllSoundEffects();

} // namespace yr
