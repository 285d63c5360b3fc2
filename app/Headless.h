#pragma once
// A game with no window and no waiting: the same form and frame loop on null platform services,
// run for a fixed number of ticks with its input from a script or a replay.
#include "platform/Sound.h"
#include "platform/Surface.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace yr::app {

struct THeadlessOptions {
    std::int64_t Ticks = 0;
    std::optional<std::string> InputFile;
    std::optional<std::string> ReplayFile;
    std::optional<std::string> RecordFile;
    std::optional<std::string> TraceFile;
    std::optional<std::string> ScreenshotFile;
    std::optional<std::string> SoundFile; // the run's mixed sound, as a WAV file
    TSoundSettings Sound{};               // what the sound file hears: volumes, mute, the tune
    std::optional<std::uint64_t> Seed; // overrides a replay's seed; none and no replay: the clock
    std::string LevelFile = "Map.map";
    std::string DataDir;  // the game's own folder; empty: the executable's
    std::string StartDir; // where the level's pictures are looked up first; empty: the current one
    bool CalmFlashing = false;
    // Called once the game is made, before its first tick (to add a sink, say).
    std::function<void(class TGame&)> OnStart;
};

// Runs the game and returns the exit status: 0 when it ran; 2 when a file the options name is
// wrong (nothing runs then); 1 when the game itself could not start or an output could not be
// written, the sound file included (kOutputFailedStatus; the run stops at the tick a write fails). Messages go to standard error. `text` draws the on-screen text into the surface;
// without one the text is left out of the picture (the trace is the same either way).
[[nodiscard]] int RunHeadless(const THeadlessOptions& options, ITextRenderer* text);

} // namespace yr::app
