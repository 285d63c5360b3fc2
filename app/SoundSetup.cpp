/*
 * Combines the sound choices, loads the sound bank and puts the mute key in front of the game.
 * TSoundKeys keeps its own copy of the settings and hands it to the output at construction and
 * after each switch, while other input goes on to the game.
 */
#include "app/SoundSetup.h"

#include "fx/WinterTune.h"
#include "platform/Printable.h"
#include "platform/SoundBank.h"

#include <cstdio>
#include <filesystem>

namespace yr::app {

TSoundSettings SoundSettingsOf(const TCommandLine& cl, TSoundSettings base) {
    TSoundSettings s = base;
    // The command line can add muting but not lift it; the tune below works alike, and giving a
    // tune volume also asks for the tune.
    s.Muted = cl.Mute || base.Muted;
    if (cl.Volume) s.Volume = *cl.Volume;
    s.Tune = base.Tune || cl.Tune || cl.TuneVolume.has_value();
    if (cl.TuneVolume) s.TuneVolume = *cl.TuneVolume;
    return s;
}

std::string SoundFolder(const std::string& dataDir) { return (std::filesystem::path(dataDir) / "sounds").string(); }

TSoundBank LoadGameSounds(const std::string& dataDir, const TSoundSettings& settings) {
    TLoadedSounds loaded = LoadSoundBank(SoundFolder(dataDir));
    for (const std::string& problem : loaded.Problems)
        std::fprintf(stderr, "yulerunner: %s\n", Printable(problem).c_str());
    if (settings.Tune) loaded.Bank.Tune = RenderWinterTune();
    // A member of a local is not moved on return by itself, so without std::move the bank would be
    // copied.
    return std::move(loaded.Bank);
}

TSoundKeys::TSoundKeys(ITickTarget& game, ISoundOutput& output, const TSoundSettings& settings)
    : game_(game), output_(output), settings_(settings) {
    output_.Apply(settings_);
}

namespace {
// Shift is not looked at, so Shift+M mutes too.
bool IsMuteKey(std::uint16_t virtualKey, TShiftState shift) { return virtualKey == kMuteKey && !shift.Alt && !shift.Ctrl; }
} // namespace

void TSoundKeys::KeyRepeat(std::uint16_t virtualKey, TShiftState shift) {
    // Dropped, or holding M would flip the sound with the key's repeats.
    if (IsMuteKey(virtualKey, shift)) return;
    game_.KeyRepeat(virtualKey, shift);
}

void TSoundKeys::KeyDown(std::uint16_t virtualKey, TShiftState shift) {
    if (IsMuteKey(virtualKey, shift)) {
        settings_.Muted = !settings_.Muted;
        output_.Apply(settings_);
        return;
    }
    game_.KeyDown(virtualKey, shift);
}

} // namespace yr::app
