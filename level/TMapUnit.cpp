#include "level/TMapUnit.h"

#include "platform/Printable.h"
#include "platform/TextFile.h"

#include <algorithm>
#include <limits>

namespace yr {

ELevelError::ELevelError(std::string file, std::int32_t line, std::string message)
    : EPlatformError(file + ":" + std::to_string(line) + ": " + message), file_(std::move(file)), line_(line),
      message_(std::move(message)) {}

// A ghost may start anywhere a level says, even far off the screen, but sprites add their size
// and speed to their place every tick: a place near the ends of 32 bits would overflow. Starts
// are kept within a million pixels of the field, which no level that means to be played leaves.
std::int32_t GhostStartOnField(std::int32_t position) {
    constexpr std::int32_t kFar = 1'000'000;
    return std::clamp(position, -kFar, kFar);
}

TMap::TMap(TGameContext& game, const std::string& FileName, TSprites& ghosts) {
    if (!game.Files.Exists(FileName)) return;
    const std::vector<std::string> lines = ReadTextLines(game.Files, FileName);
    const TLevelDescription level = ParseLevel(lines);

    // Loading goes down the file and stops at the first thing it cannot use: a line's error is
    // raised only once the pictures and ghosts of the lines above it are in, so a broken strip
    // above a bad number is what the player hears about, and the ghosts before it stay.
    const TLevelProblem* const error = level.FirstError();
    const auto stopAt = [&](std::int32_t line) {
        if (error != nullptr && error->Line <= line) throw ELevelError(FileName, error->Line, error->Message);
    };
    std::int32_t lineNumber = 1;
    const std::string* loading = lines.empty() ? nullptr : &lines[0];
    try {
        stopAt(1);
        Background.LoadFromFile(game.Files, lines[0]);
        FrameBitmap.LoadFromFile(game.Files, lines[0]);
        loaded_ = true;
        for (const TLevelGhost& ghost : level.Ghosts) {
            stopAt(ghost.Line);
            lineNumber = ghost.Line;
            loading = &ghost.Ghost.FileName;
            ghosts.Add(game, ghost.Ghost.FileName, GhostStartOnField(ghost.Ghost.X), GhostStartOnField(ghost.Ghost.Y), 10);
        }
        stopAt(std::numeric_limits<std::int32_t>::max());
    } catch (const ELevelError&) {
        throw;
    } catch (const EPlatformError& e) {
        throw ELevelError(FileName, lineNumber, loading != nullptr ? WithExcerptOf(e.what(), *loading) : std::string(e.what()));
    }

    for (const TLevelWall& wall : level.Walls) Walls.push_back(wall.Wall);
    WallCount = static_cast<std::int32_t>(Walls.size());
    PresentsTotal = level.PresentsTotal.Value;
    PowerUpTimer = level.PowerUpTimer.Value;
    PowerUpDuration = level.PowerUpDuration.Value;
    for (const TLevelKind& kind : level.PowerUpKinds) PowerUpKinds.push_back(kind.Kind);
}

} // namespace yr
