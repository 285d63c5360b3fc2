#include "app/GameFiles.h"

#include "app/DataFolder.h"
#include "platform/Files.h"

#include <filesystem>
#include <system_error>

namespace yr::app {

TGameFiles FindGameFiles(const TCommandLine& cl) {
    const std::vector<TDataPlace> places = DataPlaces(cl.Data, ExecutableDir(), InstalledDataDir());
    const std::optional<std::string> dataDir = ChooseDataFolder(places, HoldsGameData);
    if (!dataDir) throw EGameFilesError(1, NoDataFolderMessage(places));

    // Absolute, since the game's lookups run from the level's folder, not from here; and without
    // a trailing slash, so it compares equal to a level's folder.
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::absolute(*dataDir, ec).lexically_normal();
    if (!dir.has_filename()) dir = dir.parent_path();
    TGameFiles files{dir.string(), {}};
    if (!cl.Level) {
        files.Level = DefaultLevel(files.DataDir, GetCurrentDir());
        return files;
    }
    const std::optional<TLevelChoice> named = NamedLevel(*cl.Level, files.DataDir);
    if (!named)
        throw EGameFilesError(2, "no level file '" + *cl.Level +
                                     "', nor a level of that name among the game's (see --list-levels)");
    files.Level = *named;
    return files;
}

} // namespace yr::app
