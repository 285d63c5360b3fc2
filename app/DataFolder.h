#pragma once
// Where the game's own files live. The game runs from its build folder, from an unpacked
// archive, from an install under any prefix and from a Debian package, so the folder is found
// once at start-up from a short list of places rather than assumed to be the current directory.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace yr::app {

struct TDataPlace {
    std::string Dir;
    std::string Why; // how the place came onto the list, for the message when none will do
    friend bool operator==(const TDataPlace&, const TDataPlace&) = default;
};

// The places to look, in order: the folder named by --data alone when there is one; otherwise
// the program's own folder (a build tree or an unpacked archive), ../share/yulerunner beside it
// (an install under any prefix, moved or not) and the folder this build was configured to
// install its data into. A place already on the list is not listed twice.
[[nodiscard]] std::vector<TDataPlace> DataPlaces(const std::optional<std::string>& dataOption,
                                                 const std::string& programDir, const std::string& installedDataDir);

// The first place that holds the game's data, or none.
[[nodiscard]] std::optional<std::string> ChooseDataFolder(std::span<const TDataPlace> places,
                                                          const std::function<bool(const std::string&)>& holdsData);

// A folder holds the game's data when it has the default level, Map.map, in any letter case
// (the game's own lookups ignore it too).
[[nodiscard]] bool HoldsGameData(const std::string& dir);

// The message for when no place will do, naming every place looked in.
[[nodiscard]] std::string NoDataFolderMessage(std::span<const TDataPlace> places);

// The folder of the running executable.
[[nodiscard]] std::string ExecutableDir();
// The folder `cmake --install` puts the data into for this build's prefix.
[[nodiscard]] std::string InstalledDataDir();

} // namespace yr::app
