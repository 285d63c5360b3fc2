#pragma once
// The game's sound as the shells set it up: the player's choices from the command line, the
// sounds from the data folder, and the M key that mutes the window.
#include "app/CommandLine.h"
#include "platform/FormEvents.h"
#include "platform/Sound.h"

#include <string>

namespace yr::app {

// What the command line chose; whatever it left out keeps what `base` has (the player's
// settings, else the defaults of TSoundSettings).
[[nodiscard]] TSoundSettings SoundSettingsOf(const TCommandLine& cl, TSoundSettings base = {});

// The folder of the sound files inside the game's data folder.
[[nodiscard]] std::string SoundFolder(const std::string& dataDir);

// The effects from the data folder's sound files. A file that is missing or bad leaves its sound
// silent and is reported once on standard error; nothing else comes of it. With the tune asked
// for, the winter tune is rendered from its notes as well: a fraction of a second's work, which
// a game without the tune is spared.
[[nodiscard]] TSoundBank LoadGameSounds(const std::string& dataDir, const TSoundSettings& settings);

// The key that mutes and unmutes.
inline constexpr std::uint16_t kMuteKey = 'M';

// Stands between the message loop and the game: M (without Alt or Ctrl) turns the sound off and
// on, everything else goes on to the game as it came. The game never sees M, so a recording
// never holds it and nothing in the game can depend on it.
class TSoundKeys final : public ITickTarget {
public:
    // Both must outlive the keys. The output gets `settings` now.
    TSoundKeys(ITickTarget& game, ISoundOutput& output, const TSoundSettings& settings);

    [[nodiscard]] TTickSchedule Schedule() const override { return game_.Schedule(); }
    void KeyDown(std::uint16_t virtualKey, TShiftState shift) override;
    // Held down, M switches once; other keys repeat as the game behind wants them to.
    void KeyRepeat(std::uint16_t virtualKey, TShiftState shift) override;
    void Click() override { game_.Click(); }
    void Tick() override { game_.Tick(); }

    [[nodiscard]] const TSoundSettings& Settings() const { return settings_; }

private:
    ITickTarget& game_;
    ISoundOutput& output_;
    TSoundSettings settings_;
};

} // namespace yr::app
