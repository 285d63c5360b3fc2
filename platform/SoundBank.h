#pragma once
// Loading the game's sounds from their folder. A sound whose file is missing or bad stays silent
// and is named once among the problems; the game itself never notices.
#include "platform/Sound.h"

#include <string>
#include <vector>

namespace yr {

struct TLoadedSounds {
    TSoundBank Bank;
    // One line for each sound that stays silent, or one for the whole folder when it is not
    // there at all; empty when every sound loaded.
    std::vector<std::string> Problems;
};

// The effects from `folder`/<stem>.wav. The tune is not among the files; the caller adds it.
[[nodiscard]] TLoadedSounds LoadSoundBank(const std::string& folder);

} // namespace yr
