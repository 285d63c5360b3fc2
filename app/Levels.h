#pragma once
// Which level a run plays: Map.map from the folder the game was started in, the game's own from
// its data folder when that folder has none, a level file the player names, or one of the levels
// that come with the game named by its name.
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

// The level a run plays when none is named: Map.map in `startDir`, the folder the game was
// started in, found as the game finds its files (any letter case); only when that folder has
// none, the game's own Map.map in the data folder. Either way the level's folder is where its
// pictures are looked for first. A level in `startDir` is shown by its file name, as is the
// game's own when the data folder is the start folder.
[[nodiscard]] TLevelChoice DefaultLevel(const std::string& dataDir, const std::string& startDir);

// The level the player named: a file, relative to the current directory and resolved as the
// game resolves names (backslashes, letter case); failing that, a level that comes with the game
// (ShippedLevels), by its name or its file name, any letter case. None when it is neither.
[[nodiscard]] std::optional<TLevelChoice> NamedLevel(const std::string& name, const std::string& dataDir);

struct TLevelInfo {
    std::string Name;        // what lists show and NamedLevel takes
    std::string File;        // absolute
    std::string Description; // one line as the file has it, possibly empty
    friend bool operator==(const TLevelInfo&, const TLevelInfo&) = default;
};

// The name the game's own level goes by in lists, on the command line and on the web page.
inline constexpr const char* kOwnLevelName = "Stage 1-1 (the game's own)";

// The levels that come with the game: its own Map.map in the data folder first (any letter
// case), then the level files of the data folder's levels/ folder ordered by name, each named
// by its file name without ".map".
[[nodiscard]] std::vector<TLevelInfo> ShippedLevels(const std::string& dataDir);

// Why the data folder's levels/ cannot be listed, as a message: it is there but is not a folder,
// or it cannot be read. Empty when it lists, and when there is none (a game with its own level
// only). ShippedLevels leaves such a folder out; --list-levels says so.
[[nodiscard]] std::string LevelsFolderProblem(const std::string& dataDir);

// A level's one-line description: its first comment, the first line after the maze picture's
// that starts with '#', without the '#' and the blanks around the text. Empty without one.
// Every list of levels reads it here: --list-levels and the web page's levels.json.
[[nodiscard]] std::string LevelDescription(const std::vector<std::string>& lines);

// What --list-levels prints: one level a line, its name and its description in two columns.
// Names and descriptions come from files, so bytes that would act on a terminal are escaped.
[[nodiscard]] std::string LevelListText(const std::vector<TLevelInfo>& levels, const std::string& dataDir);

// The web page's levels.json: an array of {"file", "name", "description"} in the order given,
// `file` relative to `dataDir` with '/' between folders, as the page asks the game for it. Names
// and descriptions are escaped as for --list-levels, so the page shows what the terminal shows.
// The text is valid JSON in UTF-8 whatever the files hold; a level whose file name is not UTF-8
// cannot be named in it and is left out.
[[nodiscard]] std::string LevelListJson(const std::vector<TLevelInfo>& levels, const std::string& dataDir);

} // namespace yr::app
