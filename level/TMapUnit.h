#pragma once
// The level: its walls, its present settings, its ghosts and its two pictures, read from a
// plain-text level file.
#include "level/LevelGrammar.h"
#include "platform/Bitmap.h"
#include "platform/Errors.h"
#include "platform/Rect.h"
#include "sprites/TSpriteUnit.h"

#include <cstdint>
#include <string>
#include <vector>

namespace yr {

// A loading error tied to a line of the level file. what() reads "FILE:LINE: message".
class ELevelError : public EPlatformError {
public:
    ELevelError(std::string file, std::int32_t line, std::string message);
    [[nodiscard]] const std::string& File() const { return file_; }
    [[nodiscard]] std::int32_t Line() const { return line_; } // 1 for the file's first line
    [[nodiscard]] const std::string& Message() const { return message_; }

private:
    std::string file_;
    std::int32_t line_;
    std::string message_;
};

// Where a ghost the level starts at `position` (on either axis) is put: a ghost may start far
// off the screen, but not so far that moving it overflows.
[[nodiscard]] std::int32_t GhostStartOnField(std::int32_t position);

class TMap {
public:
    // Reads the level file, finding it and its pictures through `game`, which also builds the
    // ghosts. A missing file gives an empty level. Anything else that goes wrong raises
    // ELevelError at the offending line; ghosts added before it stay in `ghosts`.
    TMap(TGameContext& game, const std::string& FileName, TSprites& ghosts);

    std::vector<TRect> Walls;
    std::int32_t PresentsTotal = 0;
    std::int32_t PowerUpTimer = 0;
    std::int32_t PowerUpDuration = 0;
    TBitmap Background;
    TBitmap FrameBitmap;
    std::int32_t WallCount = 0;
    std::vector<std::int32_t> PowerUpKinds;

    // False when the file was missing, so there are no pictures to play on.
    [[nodiscard]] bool Loaded() const { return loaded_; }

private:
    bool loaded_ = false;
};

} // namespace yr
