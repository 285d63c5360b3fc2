#pragma once
// The command line. With no arguments the game starts as it always has; every option only adds.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace yr::app {

enum class TMode { Game, Headless, Check, ListLevels, Help, Version, Scores, Submit };

// --scale: the window's size as a whole multiple of 640 x 480, or 'auto'.
inline constexpr std::int32_t kMaxScale = 8;
inline constexpr std::int32_t kScaleAuto = 0; // the largest multiple the desktop has room for

struct TCommandLine {
    TMode Mode = TMode::Game;
    bool Window = false;                 // --window
    std::optional<std::int32_t> Scale;   // --scale N (1 to kMaxScale) or kScaleAuto
    std::optional<std::uint64_t> Seed;   // --seed N
    std::optional<std::string> Record;   // --record FILE
    std::optional<std::string> Replay;   // --replay FILE
    std::optional<std::int64_t> Ticks;   // --ticks N (headless)
    std::optional<std::string> Input;    // --input FILE (headless)
    std::optional<std::string> Trace;    // --trace FILE (headless)
    std::optional<std::string> Screenshot; // --screenshot FILE.bmp (headless)
    std::optional<std::string> Data;     // --data DIR: the game's own files
    std::optional<std::string> Sound;    // --sound FILE.wav (headless)
    bool Mute = false;                   // --mute: start silent (M in the window turns it on)
    std::optional<std::int32_t> Volume;  // --volume 0..100
    bool Tune = false;                   // --tune: the tune plays under the effects
    std::optional<std::int32_t> TuneVolume; // --tune-volume 0..100 (implies --tune)
    // The level to play or check: LEVEL, --level LEVEL or --check LEVEL; none: the game's own.
    std::optional<std::string> Level;
    std::optional<std::string> Name;     // --name NAME: who the score table names
    std::optional<std::int32_t> Watch;   // --watch N: play entry N of the level's table (1 to 10)
    bool Calm = false;                   // --calm: frozen ghosts keep a steady tint
    std::optional<std::string> Submit;   // --submit URL [N] [LEVEL]: the leaderboard server's base URL
    std::int32_t SubmitEntry = 1;        // N: the entry of the level's table it sends (1 to 10)
};

// Parses the arguments after the program name. Raises ECliError with a one-line message for an
// unknown option, a missing or malformed value, or options that do not go together.
[[nodiscard]] TCommandLine ParseCommandLine(std::span<const std::string> args);

[[nodiscard]] std::string HelpText();
[[nodiscard]] std::string VersionText();
// The line that follows an argument error.
inline constexpr std::string_view kUsageHint = "Try 'yulerunner --help' for more information.";

} // namespace yr::app
