#pragma once
// The level checker: every problem of a level file at once, each tied to a line, where loading
// the level stops at the first. It reads the file with the same rules as the loader and adds
// what the game would otherwise trip over while playing: missing or wrong pictures, walls that
// are not four numbers, actors starting inside walls, no room for presents, unknown kinds.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace yr::app {

struct TLevelProblem {
    std::int32_t Line = 0; // 1 for the file's first line
    std::string Message;
    friend bool operator==(const TLevelProblem&, const TLevelProblem&) = default;
};

struct TLevelCheck {
    bool Readable = false;
    std::string ReadError; // why the file could not be read, when it could not
    std::vector<TLevelProblem> Problems; // in line order
};

// Checks `levelFile`. Pictures are looked up where the game looks for them when it plays the
// level: beside the level file until a sprite strip is found there, then in the data folder
// `dataDir` (empty: the current directory).
[[nodiscard]] TLevelCheck CheckLevel(const std::string& levelFile, const std::string& dataDir = {});

// --check lists this many problems at most, then says how many more there are.
inline constexpr std::size_t kMostProblemsShown = 100;

// Prints the problems as "FILE:LINE: message" to `out` (or a line saying there are none), or
// the read error to `err`, and gives the exit status: 0 no problems, 1 problems, 2 unreadable.
[[nodiscard]] int RunLevelCheck(const std::string& levelFile, std::ostream& out, std::ostream& err,
                                const std::string& dataDir = {});

} // namespace yr::app
