#pragma once
// Replay files: a format line, the seed, the events by tick, and where the recording stopped.
//
//     yulerunner replay 1
//     seed 1734281337
//     1 keys
//     1 mouse 0 0
//     40 keys right
//     112 click
//     end 2400
//
// The events read exactly like an input script's. "end T" is written when the recording stops
// cleanly after tick T; a replay cut short by a crash has none and is still valid. A click or
// Alt+Enter in the moment between the last tick and the window closing is written for tick
// T + 1, which never comes, so it never plays back either.
#include "app/InputEvents.h"
#include "app/OutputPaths.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace yr::app {

inline constexpr std::string_view kReplayFormatLine = "yulerunner replay 1";

struct TReplay {
    std::uint64_t Seed = 0;
    TInputEvents Events;
    std::optional<std::int64_t> EndTick;
    // Set when a line cut short by a crash was left out; the caller shows it.
    std::string Warning;
};

// The most clicks and Alt+Enters one tick of a replay may hold. A player makes a few between
// two ticks; a file with thousands in one tick would hold the game on that tick for seconds
// (every Alt+Enter switches the screen), and in the page that freezes the whole tab.
inline constexpr std::size_t kMaxActionsPerTick = 100;

// Both raise ECliError "FILE:LINE: message" at the first line that is wrong. A replay is UTF-8
// text without a byte order mark; an empty file, one with a NUL byte and UTF-16 are refused
// by name. The desktop and the page read replays through these, so they take the same files.
[[nodiscard]] TReplay ParseReplay(std::string_view text, const std::string& file);
[[nodiscard]] TReplay ReadReplay(const std::string& file);

// Writes a replay as the game goes, every line handed to the system as soon as it is written, so
// a replay of a game that crashed still holds everything up to the crash (in the temporary file
// beside its name; see TOutputFile). Finish() puts it in place.
class TReplayWriter {
public:
    // Opens the file and writes the format line and the seed. Raises EOutputError when the file
    // cannot be opened.
    TReplayWriter(const std::string& file, std::uint64_t seed);
    void Write(const TInputEvent& event);
    // Marks the clean end of the recording after `lastTick` and puts the file in place; nothing
    // may be written after it.
    void Finish(std::int64_t lastTick);
    [[nodiscard]] bool Finished() const { return finished_; }
    // True when some line could not be written (a full disk, say) or the file not put in place.
    [[nodiscard]] bool Failed() const { return out_.Failed(); }
    [[nodiscard]] const std::string& Error() const { return out_.Error(); }
    [[nodiscard]] const std::string& File() const { return file_; }
    // The file the lines written so far are in.
    [[nodiscard]] const std::string& WritingTo() const { return out_.WritingTo(); }

private:
    void WriteLine(const std::string& line);

    std::string file_;
    TOutputFile out_;
    bool finished_ = false;
};

} // namespace yr::app
