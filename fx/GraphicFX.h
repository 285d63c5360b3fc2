#pragma once
// The game's pixel effects on 24-bit bitmaps: a cross-fade table, a colour-keyed blend of a
// sprite over a background, and a colour-keyed inversion.
#include "platform/Bitmap.h"

#include <cstdint>
#include <vector>

namespace yr {

struct TRGB {
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;
    friend bool operator==(const TRGB&, const TRGB&) = default;
};

[[nodiscard]] constexpr TRGB MakeRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return TRGB{r, g, b}; }

// The transparent colour of every sprite strip and item picture.
inline constexpr TRGB KeyColour = MakeRGB(5, 255, 255);

// The entries of a table as integer arithmetic: entry = q - (tie & q & TieMask), with
// n = level*s + (L-level)*b + Half, q = (n * Multiplier) >> 16 and tie when n == q * L. Sixteen-bit
// lanes hold all of it, so a row can mix many channels at once.
struct TBlendArithmetic {
    std::uint32_t Multiplier = 0;
    std::uint32_t Half = 0;
    std::uint32_t TieMask = 0; // 1 for an even number of levels, where ties happen; 0 for odd
};

// The cross-fade table: (levels + 1) planes of 256 x 256 bytes; entry [level][s][b] at
// level * 65536 + s * 256 + b. Empty until BuildBlendTable fills it; then only read.
class TBlendTable {
public:
    [[nodiscard]] std::int32_t Levels() const { return levels_; }
    [[nodiscard]] bool Built() const { return levels_ > 0; }
    [[nodiscard]] std::size_t Size() const { return entries_.size(); }
    [[nodiscard]] std::uint8_t At(std::int32_t level, std::uint8_t s, std::uint8_t b) const {
        return entries_[static_cast<std::size_t>(level) * 65536u + static_cast<std::size_t>(s) * 256u + b];
    }
    [[nodiscard]] const std::uint8_t* Plane(std::int32_t level) const {
        return entries_.data() + static_cast<std::size_t>(level) * 65536u;
    }
    // The arithmetic that gives every entry of this table, or nullptr where none was found to.
    [[nodiscard]] const TBlendArithmetic* Arithmetic() const { return arithmeticMatches_ ? &arithmetic_ : nullptr; }

    friend void BuildBlendTable(TBlendTable& BlendTable, std::int32_t levels);

private:
    std::int32_t levels_ = 0;
    std::vector<std::uint8_t> entries_;
    TBlendArithmetic arithmetic_;
    bool arithmeticMatches_ = false;
};

// Fills the table for `levels` levels (at least 1): entry = (i*s + (L-i)*b) / L rounded to
// nearest, ties to even.
void BuildBlendTable(TBlendTable& BlendTable, std::int32_t levels);

// Lays Sprite over Back at `level` into Target, leaving out Sprite's key-coloured pixels
// (Back shows there), through `table`. A level outside the table is clamped to it; an empty
// table shows Back alone. Only the area all three views share, from their top-left corners, is
// touched. Back and Target may be the very same pixels (the sprite is then drawn in place) or
// lie apart; any other overlap leaves the shared area's pixels unspecified, still within it.
void KeyedBlend(const TBlendTable& table, TConstBitmapView back, TConstBitmapView sprite, TBitmapView target,
                std::int32_t level, TRGB key);
// The same on whole bitmaps.
void KeyedBlend(const TBlendTable& table, const TBitmap& back, const TBitmap& sprite, TBitmap& target,
                std::int32_t level, TRGB key);

// Replaces every pixel that is not the key colour by its bitwise complement.
void KeyedInvert(TBitmap& bitmap, TRGB key);

} // namespace yr
