/*
 * Fills the effects one file at a time, turning each read error into a problem line.
 */
#include "platform/SoundBank.h"

#include "platform/Errors.h"
#include "platform/Wav.h"

#include <filesystem>
#include <system_error>

namespace yr {

TLoadedSounds LoadSoundBank(const std::string& folder) {
    TLoadedSounds loaded;
    std::error_code ec;
    // With an error code passed, a failed lookup counts as no folder instead of throwing.
    if (!std::filesystem::is_directory(folder, ec)) {
        loaded.Problems.push_back(folder + ": no sounds folder, so the game is silent");
        return loaded;
    }
    for (std::size_t i = 0; i < kSoundCount; ++i) {
        const std::string path = (std::filesystem::path(folder) / (std::string(kSoundStems[i]) + ".wav")).string();
        try {
            // When the read throws, nothing is assigned and the entry stays empty.
            loaded.Bank.Effects[i] = ReadWavFile(path);
        } catch (const EPlatformError& e) {
            loaded.Problems.push_back(std::string(e.what()) + "; that sound stays silent");
        }
    }
    return loaded;
}

} // namespace yr
