#pragma once
// A strip file cut into its eight frames once, and shared by every sprite made from that file:
// a level of many ghosts, or ghosts added all game long, holds one copy a strip.
#include "platform/Bitmap.h"
#include "platform/FileStamp.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace yr {

inline constexpr std::int32_t kSpriteSize = 40;
inline constexpr std::int32_t kFrameCount = 8;

using TFrameSet = std::array<TBitmap, kFrameCount>;

// How a sprite's frames look. A frozen ghost flashes by inverting every colour but the key
// colour once a tick; a colour whose inverse is the key colour becomes the key on the first flash
// and stays so. After one flash the frames are the inverse, and from the second flash on they
// alternate between the loaded frames (less those colours) and that inverse.
enum class TLook : std::uint8_t { AsLoaded = 0, FlashedOdd = 1, FlashedEven = 2 };

// With calmer flashing a frozen ghost is drawn in this look instead, whichever way its flashes
// stand: the loaded frames under one steady tint, so nothing blinks at the player. The flashes
// still count on underneath, and the ghost thaws into the look they left it in.
inline constexpr TColor24 kCalmTint{150, 190, 255};

// The look after one more flash.
[[nodiscard]] constexpr TLook Flashed(TLook look) {
    return look == TLook::FlashedOdd ? TLook::FlashedEven : TLook::FlashedOdd;
}

// One strip's frames in each look.
class TStripFrames {
public:
    // Cuts `strip` into frames 40 x 40: frame i is the square at (40 i, 0); whatever a short strip
    // does not cover is the key colour.
    explicit TStripFrames(const TBitmap& strip);
    [[nodiscard]] const TFrameSet& In(TLook look) const { return looks_[static_cast<std::size_t>(look)]; }
    // The frames of a frozen ghost under calmer flashing: each colour but the key colour halfway
    // to kCalmTint. Made the first time they are asked for, so a game that never wants them
    // (nearly every one) does not pay for them at start-up.
    [[nodiscard]] const TFrameSet& Calm() const;

private:
    std::array<TFrameSet, 3> looks_;
    // Only a cache of what the loaded look gives; a strip's frames belong to one game, which
    // runs on one thread.
    mutable std::optional<TFrameSet> calm_;
};

class TStripCache {
public:
    // The frames of the strip file at `path` (resolved already; `name` is how the level named
    // it, for messages): read the first time, then shared, and read again once the file on disk
    // has changed. A file that cannot be read raises EPlatformError and is not kept.
    [[nodiscard]] std::shared_ptr<const TStripFrames> Frames(const std::string& path, const std::string& name);

private:
    struct TEntry {
        TFileStamp Stamp;
        bool Settled = false; // read after the file's last change, so the stamp vouches for it
        std::shared_ptr<const TStripFrames> Frames;
        std::vector<std::uint8_t> Bytes; // what was read, kept only while the stamp cannot vouch
    };
    std::unordered_map<std::string, TEntry> entries_;
};

} // namespace yr
