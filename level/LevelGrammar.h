#pragma once
// The one reader of the level file's grammar. It works on lines already in memory and never
// stops early: it gives what every line says together with everything wrong with each line, so
// the loader, the level checker and the art generator all read a level the same way.
#include "level/LevelKeys.h"
#include "platform/Rect.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace yr {

// The fields of a list value: the value without its last character, cut at every ',' and ';'.
[[nodiscard]] std::vector<std::string> SplitListValue(const std::string& value);

// The pictures a level's lines name, in file order: the maze picture (the whole first line) and
// the first field of each ghost line, the strip the game loads for it. For whatever must know
// a level's files without loading it.
[[nodiscard]] std::vector<std::string> PicturesNamedBy(std::span<const std::string> lines);

// The one record that carries each "Ghost:" line; a line that lacks a field keeps the
// previous line's value for it.
struct TGhost {
    std::string FileName;
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const TGhost&, const TGhost&) = default;
};

// The game refuses a level at its first error. A warning is something the game reads without
// complaint, but hardly the way the author meant it.
enum class TLevelSeverity { Error, Warning };

struct TLevelProblem {
    std::int32_t Line = 0; // 1 for the file's first line
    std::string Message;
    TLevelSeverity Severity = TLevelSeverity::Error;
    friend bool operator==(const TLevelProblem&, const TLevelProblem&) = default;
};

// Every entry remembers its line. `Read` is false when one of the numbers on that line did not
// convert: the game would stop there, so such an entry only tells the checker what it can.
struct TLevelWall {
    std::int32_t Line = 0;
    TRect Wall;              // a field the line lacks is 0
    std::size_t Fields = 0;  // how many fields the list had; the game reads the first four
    bool Read = true;
    friend bool operator==(const TLevelWall&, const TLevelWall&) = default;
};

struct TLevelGhost {
    std::int32_t Line = 0;
    TGhost Ghost; // after the previous line's values filled in what this line lacks
    bool Read = true;
    friend bool operator==(const TLevelGhost&, const TLevelGhost&) = default;
};

struct TLevelKind {
    std::int32_t Line = 0;
    std::int32_t Kind = 0;
    bool Read = true;
    friend bool operator==(const TLevelKind&, const TLevelKind&) = default;
};

// A setting a later line replaces. `Line` is the last line that gave it (0 when none did);
// `Value` comes from the last such line whose number read.
struct TLevelSetting {
    std::int32_t Line = 0;
    std::int32_t Value = 0;
    friend bool operator==(const TLevelSetting&, const TLevelSetting&) = default;
};

struct TLevelDescription {
    std::string PictureName; // the whole first line; empty when the file has no lines
    std::vector<TLevelWall> Walls;
    TLevelSetting PresentsTotal;
    std::vector<TLevelGhost> Ghosts;
    std::vector<TLevelKind> PowerUpKinds;
    TLevelSetting PowerUpTimer;
    TLevelSetting PowerUpDuration;
    std::vector<TLevelProblem> Problems; // in line order; on one line, in the order it is read

    // The error the game stops at, or nullptr when it reads the whole file.
    [[nodiscard]] const TLevelProblem* FirstError() const;
};

// Reads the lines of a level file (line breaks already removed, the first line at index 0).
[[nodiscard]] TLevelDescription ParseLevel(std::span<const std::string> lines);
// The same over views of lines held elsewhere, as SplitLineViews gives them.
[[nodiscard]] TLevelDescription ParseLevel(std::span<const std::string_view> lines);

} // namespace yr
