#pragma once
// One tick's input as plain values: the four direction states, where the pointer is, and what
// the player did since the tick before (clicks and Alt+Enter, in the order they came). The
// window's devices, an input script, a replay or a test fill it in; the runner hands it to the
// form; a recording writes it down. Nothing in a tick reads a device.
#include "platform/FormEvents.h"
#include "platform/Input.h"
#include "platform/Rect.h"

#include <cstdint>
#include <vector>

namespace yr {

// The four direction states the input component holds, one bit each.
enum TDirectionBit : std::uint8_t { dbUp = 1, dbDown = 2, dbLeft = 4, dbRight = 8 };
using TDirections = std::uint8_t;

// What reaches the form's handlers before a tick: DXDraw1Click and DXDraw1KeyUp with Alt+Enter.
enum class TTickAction : std::uint8_t { Click, AltEnter };

struct TTickInput {
    TDirections Directions = 0;
    TPoint Pointer{}; // client coordinates; outside the window below 0 or beyond 640 x 480
    std::vector<TTickAction> Actions;
    friend bool operator==(const TTickInput&, const TTickInput&) = default;
};

// The input component's states for `directions`: the four direction states, nothing else.
[[nodiscard]] TDXInputStates StatesOf(TDirections directions);
// The direction states among `states`; every other state is left out.
[[nodiscard]] TDirections DirectionsOf(const TDXInputStates& states);

// True for the one key press the game acts on: Enter with Alt (Ctrl or Shift may be held too).
[[nodiscard]] constexpr bool IsAltEnter(std::uint16_t virtualKey, TShiftState shift) {
    return virtualKey == vk::Return && shift.Alt;
}

} // namespace yr
