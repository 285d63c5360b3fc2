#pragma once
// Rectangles with the right and bottom edges outside, as the game's geometry uses them.
#include <algorithm>
#include <cstdint>

namespace yr {

struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    friend bool operator==(const TRect&, const TRect&) = default;

    [[nodiscard]] constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    [[nodiscard]] constexpr std::int32_t Width() const { return Right - Left; }
    [[nodiscard]] constexpr std::int32_t Height() const { return Bottom - Top; }
};

[[nodiscard]] constexpr TRect Rect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
    return TRect{l, t, r, b};
}

// True when the two rectangles share area; `out` gets the shared part, or an all-zero
// rectangle when there is none. Rectangles that only meet along an edge share nothing.
constexpr bool IntersectRect(TRect& out, const TRect& a, const TRect& b) {
    const TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                  std::min(a.Bottom, b.Bottom)};
    if (r.IsEmpty()) {
        out = TRect{};
        return false;
    }
    out = r;
    return true;
}

[[nodiscard]] constexpr bool Touches(const TRect& a, const TRect& b) {
    TRect ignored;
    return IntersectRect(ignored, a, b);
}

} // namespace yr
