#pragma once
// How a game pad feels, the same on the desktop and in the page: what a stick's tilt holds of the
// four directions, how fast it moves the pointer, and how the pointer follows whichever of the
// mouse and the right sticks moved last. Each backend reads its pads its own way and brings the
// sticks here as values from -1 to 1, y growing downwards.
#include "platform/Rect.h"

#include <cstdint>
#include <optional>

namespace yr {

// Within this share of full tilt a stick counts as centred; sticks rarely rest at exactly zero.
inline constexpr double kStickDeadZone = 0.25;
// Picture pixels a second at full tilt, so the crosshair crosses the picture in about a second.
inline constexpr double kPointerFullSpeed = 640.0;

struct TPadDirections {
    bool Up = false;
    bool Down = false;
    bool Left = false;
    bool Right = false;
    friend bool operator==(const TPadDirections&, const TPadDirections&) = default;
};

// Both sets of directions at once, as two held keys.
[[nodiscard]] TPadDirections Either(TPadDirections a, TPadDirections b);
// Whether `held` holds the direction of the arrow key `virtualKey` (vk::Up ...); false for
// any other key. The pads stand in for the arrow keys.
[[nodiscard]] bool HoldsArrow(TPadDirections held, std::uint32_t virtualKey);

// The direction states a stick at (x, y) holds. The circle is cut into eight slices: the four
// around the axes give one state, the four around the diagonals the two neighbours. A value that
// is not a number counts as centred, one beyond full tilt as full tilt.
[[nodiscard]] TPadDirections StickDirections(double x, double y);

struct TPointerMotion {
    double X = 0;
    double Y = 0;
};

// How far a stick held at (x, y) moves the pointer in `elapsedMs`. The speed grows with the
// square of the tilt beyond the dead zone, so small tilts aim finely and full tilt travels fast;
// a corner of the square axis range is no faster than full tilt along an axis.
[[nodiscard]] TPointerMotion StickPointerMotion(double x, double y, double elapsedMs);

// Where the pads have led the pointer. The mouse leads until a right stick moves the pointer on
// from there, within the picture; then the sticks, until the mouse moves again.
class TPadPointer {
public:
    // The time since the last call that the sticks have stood as they are, none on the first
    // call or when the clock has not moved on; the caller adds each stick's motion over it.
    [[nodiscard]] std::optional<double> Advance(double nowMs);
    void Add(TPointerMotion motion);
    // The pointer in picture coordinates, given where the mouse puts it.
    [[nodiscard]] TPoint Lead(TPoint mouse);

private:
    struct Spot {
        double X = 0;
        double Y = 0;
    };
    std::optional<double> advancedAt_;
    TPointerMotion unapplied_;
    std::optional<TPoint> lastMouse_;
    std::optional<Spot> padPointer_; // to a fraction of a pixel
};

} // namespace yr
