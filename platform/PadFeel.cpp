/*
 * Turns stick axes into held arrow directions and into pointer travel, and merges that travel with
 * the mouse position. The free functions keep no state; TPadPointer holds the clock, the travel
 * still to be applied and the sub-pixel spot. Time goes from Advance into StickPointerMotion, its
 * result into Add, and Lead spends the sum once and returns a whole pixel.
 */
#include "platform/PadFeel.h"

#include "platform/Input.h"
#include "platform/Surface.h"

#include <algorithm>
#include <cmath>

namespace yr {
namespace {

// tan(22.5 degrees): where the slice around an axis meets the slice around a diagonal.
constexpr double kSliceEdge = 0.41421356237309503;

// The finite test comes first because std::clamp would hand a NaN back unchanged.
double Unit(double axis) { return std::isfinite(axis) ? std::clamp(axis, -1.0, 1.0) : 0.0; }

} // namespace

TPadDirections Either(TPadDirections a, TPadDirections b) {
    return TPadDirections{.Up = a.Up || b.Up, .Down = a.Down || b.Down, .Left = a.Left || b.Left, .Right = a.Right || b.Right};
}

bool HoldsArrow(TPadDirections held, std::uint32_t virtualKey) {
    switch (virtualKey) {
    case vk::Up: return held.Up;
    case vk::Down: return held.Down;
    case vk::Left: return held.Left;
    case vk::Right: return held.Right;
    default: return false;
    }
}

TPadDirections StickDirections(double x, double y) {
    const double fx = Unit(x);
    const double fy = Unit(y);
    if (std::hypot(fx, fy) <= kStickDeadZone) return {};
    // The edge is below 1, so outside the dead zone the longer axis always passes: (0.9, 0.3)
    // gives Right alone, (0.6, 0.5) gives Right and Down.
    const bool horizontal = std::fabs(fx) > kSliceEdge * std::fabs(fy);
    const bool vertical = std::fabs(fy) > kSliceEdge * std::fabs(fx);
    return TPadDirections{.Up = vertical && fy < 0,
                          .Down = vertical && fy > 0,
                          .Left = horizontal && fx < 0,
                          .Right = horizontal && fx > 0};
}

TPointerMotion StickPointerMotion(double x, double y, double elapsedMs) {
    const double fx = Unit(x);
    const double fy = Unit(y);
    const double tilt = std::hypot(fx, fy);
    if (tilt <= kStickDeadZone || !(elapsedMs > 0)) return {};
    // A tilt of 0.625 is half way beyond the dead zone, so it moves at a quarter of full speed: 4
    // pixels in 25 ms.
    const double beyond = (std::min(tilt, 1.0) - kStickDeadZone) / (1.0 - kStickDeadZone);
    const double distance = beyond * beyond * kPointerFullSpeed * elapsedMs / 1000.0;
    return TPointerMotion{fx / tilt * distance, fy / tilt * distance};
}

std::optional<double> TPadPointer::Advance(double nowMs) {
    std::optional<double> elapsed;
    if (advancedAt_ && nowMs > *advancedAt_) elapsed = nowMs - *advancedAt_;
    // A clock that steps back leaves the stored time alone: calls at 100, 90 and 110 give none,
    // none and 10.
    if (!advancedAt_ || nowMs > *advancedAt_) advancedAt_ = nowMs;
    return elapsed;
}

void TPadPointer::Add(TPointerMotion motion) {
    unapplied_.X += motion.X;
    unapplied_.Y += motion.Y;
}

TPoint TPadPointer::Lead(TPoint mouse) {
    if (mouse != lastMouse_) {
        // The mouse moved: it leads again, and the next stick motion starts from it.
        lastMouse_ = mouse;
        padPointer_.reset();
    }
    if (unapplied_.X != 0 || unapplied_.Y != 0) {
        // From the middle of the mouse's pixel, so a small nudge either way moves the same.
        const Spot from = padPointer_.value_or(Spot{mouse.X + 0.5, mouse.Y + 0.5});
        // The largest double below the width, so the floor at the end stops at column 639, not
        // 640.
        const double lastX = std::nextafter(static_cast<double>(kScreenWidth), 0.0);
        const double lastY = std::nextafter(static_cast<double>(kScreenHeight), 0.0);
        padPointer_ = Spot{std::clamp(from.X + unapplied_.X, 0.0, lastX), std::clamp(from.Y + unapplied_.Y, 0.0, lastY)};
        unapplied_ = {};
    }
    if (!padPointer_) return mouse;
    return TPoint{static_cast<std::int32_t>(std::floor(padPointer_->X)),
                  static_cast<std::int32_t>(std::floor(padPointer_->Y))};
}

} // namespace yr
