#pragma once
// Which level a run plays: the game's own Map.map from its data folder, a level file the player
// names, or one of the levels that come with the game (data folder's levels/) named by its name.
#include <optional>
#include <string>
#include <vector>

namespace yr::app {

struct TLevelChoice {
    std::string File;     // the level file, absolute
    std::string StartDir; // where the game looks for the level's pictures first: its own folder
    std::string Shown;    // how messages name it: as the player typed it, or as short as is clear
    friend bool operator==(const TLevelChoice&, const TLevelChoice&) = default;
};

// The game's own level, Map.map in the data folder (any letter case). `cwd` only shortens the
// name shown: a level in the current directory is shown as its file name.
[[nodiscard]] TLevelChoice DefaultLevel(const std::string& dataDir, const std::string& cwd);

// The level the player named: a file, relative to the current directory and resolved as the
// game resolves names (backslashes, letter case); failing that, a level that comes with the game,
// by its name with or without ".map", any letter case. None when it is neither.
[[nodiscard]] std::optional<TLevelChoice> NamedLevel(const std::string& name, const std::string& dataDir);

struct TLevelInfo {
    std::string Name;        // the file name without ".map"
    std::string File;        // absolute
    std::string Description; // one line, possibly empty
    friend bool operator==(const TLevelInfo&, const TLevelInfo&) = default;
};

// The levels that come with the game, in the data folder's levels/ folder, ordered by name.
[[nodiscard]] std::vector<TLevelInfo> ShippedLevels(const std::string& dataDir);

// A level's one-line description: its first comment, the first line after the maze picture's
// that starts with '#', without the '#' and the blanks around the text. Empty without one.
[[nodiscard]] std::string LevelDescription(const std::vector<std::string>& lines);

// What --list-levels prints: one level a line, its name and its description in two columns.
[[nodiscard]] std::string LevelListText(const std::vector<TLevelInfo>& levels, const std::string& dataDir);

} // namespace yr::app
