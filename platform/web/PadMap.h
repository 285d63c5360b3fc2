#pragma once
// Game pads in the page, read through the browser's Gamepad API in its standard layout, as one
// more way to give the game the inputs it knows, mapped as the desktop maps them: the d-pad and
// the left stick hold the four directions as the arrow keys do, the right stick moves the
// pointer, A or the right trigger clicks, Back is Alt+Enter and Start the pause key.
//
// The browser gives no pad events, only the pads' state when asked, so the page samples them on
// every animation frame and the reader here turns the changes between samples into presses.
// Pure, so the mapping is checked natively; the sticks feel as on the desktop (platform/PadFeel.h),
// on the browser's scale: axes from -1 to 1, y growing downwards, buttons from 0 to 1.
#include "platform/PadFeel.h"
#include "platform/Rect.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace yr::web {

using ::yr::kPointerFullSpeed;
using ::yr::kStickDeadZone;
using ::yr::StickDirections;
using ::yr::StickPointerMotion;
using ::yr::TPadDirections;
using ::yr::TPointerMotion;

// Past half way to pull the trigger, back under a quarter to let go.
[[nodiscard]] bool TriggerHeld(double value, bool wasHeld);

// The standard layout's buttons the game uses, by their index in Gamepad.buttons.
namespace pad {
inline constexpr std::size_t A = 0;
inline constexpr std::size_t RightTrigger = 7;
inline constexpr std::size_t Back = 8;
inline constexpr std::size_t Start = 9;
inline constexpr std::size_t Up = 12;
inline constexpr std::size_t Down = 13;
inline constexpr std::size_t Left = 14;
inline constexpr std::size_t Right = 15;
inline constexpr std::size_t ButtonCount = 17;
} // namespace pad

// One pad at one moment: the four axes of the standard layout (left x, left y, right x,
// right y) and its buttons' values.
struct TPadSample {
    std::array<double, 4> Axes{};
    std::array<double, pad::ButtonCount> Buttons{};
};

enum class TPadAction { Click, AltEnter, Pause };

class TPadReader {
public:
    // The pads as sampled at `nowMs`, by their slot (an empty slot: no pad there, or one that
    // is not in the standard layout). Returns what was pressed since the last sample, in the
    // order of the pads. A pad seen for the first time counts as having held nothing before:
    // the browser shows a pad only once one of its buttons has been pressed.
    std::vector<TPadAction> Sample(std::span<const std::optional<TPadSample>> pads, double nowMs);

    // The directions any pad holds, d-pad or left stick.
    [[nodiscard]] TPadDirections Directions() const;
    // The pads stand in for the arrow keys.
    [[nodiscard]] bool HoldsKey(std::uint32_t virtualKey) const;
    // The pointer in picture coordinates at `nowMs`, given where the mouse (or a finger) puts
    // it: whichever moved last leads, as on the desktop.
    [[nodiscard]] TPoint Pointer(TPoint mouse, double nowMs);
    // True when some pad is there.
    [[nodiscard]] bool Any() const;
    // True when the last sample had a button held or a stick out of its dead zone.
    [[nodiscard]] bool Touched() const { return touched_; }

private:
    struct Pad {
        TPadSample Now;
        bool TriggerDown = false;
    };
    void Advance(double nowMs);

    std::vector<std::optional<Pad>> pads_;
    TPadPointer pointer_;
    bool touched_ = false;
};

} // namespace yr::web
