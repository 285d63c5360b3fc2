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

// (levels + 1) planes of 256 x 256 bytes; entry [level][s][b] at level * 65536 + s * 256 + b.
struct TBlendTable {
    std::int32_t Levels = 0;
    std::vector<std::uint8_t> Entries;

    [[nodiscard]] bool Built() const { return Levels > 0; }
    [[nodiscard]] std::uint8_t At(std::int32_t level, std::uint8_t s, std::uint8_t b) const {
        return Entries[static_cast<std::size_t>(level) * 65536u + static_cast<std::size_t>(s) * 256u + b];
    }
    [[nodiscard]] const std::uint8_t* Plane(std::int32_t level) const {
        return Entries.data() + static_cast<std::size_t>(level) * 65536u;
    }
};

extern TBlendTable BlendTable;

// Fills BlendTable for `levels` levels (at least 1): entry = (i*s + (L-i)*b) / L rounded to
// nearest, ties to even.
void BuildBlendTable(std::int32_t levels);

// Lays Sprite over Back at `level` into Target, leaving out Sprite's key-coloured pixels
// (Back shows there). Back and Target may be the same bitmap. A level outside the table is
// clamped to it, and only the area all three bitmaps share is touched.
void KeyedBlend(const TBitmap& back, const TBitmap& sprite, TBitmap& target, std::int32_t level, TRGB key);

// Replaces every pixel that is not the key colour by its bitwise complement.
void KeyedInvert(TBitmap& bitmap, TRGB key);

} // namespace yr
