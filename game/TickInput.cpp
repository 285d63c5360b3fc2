/*
 * Translates held directions between the input component's state set and a one-byte mask, both
 * ways through one shared table.
 */
#include "game/TickInput.h"

#include <array>

namespace yr {

namespace {

struct TStateBit {
    TDXInputState State;
    TDirectionBit Bit;
};
constexpr std::array<TStateBit, 4> kStateBits{{{isUp, dbUp}, {isDown, dbDown}, {isLeft, dbLeft}, {isRight, dbRight}}};

} // namespace

// Mask bits above dbRight match no row and are ignored.
TDXInputStates StatesOf(TDirections directions) {
    TDXInputStates states;
    for (const TStateBit& sb : kStateBits)
        if ((directions & sb.Bit) != 0) states.set(sb.State);
    return states;
}

TDirections DirectionsOf(const TDXInputStates& states) {
    TDirections directions = 0;
    // The `|` promotes to int, hence the cast; up and left give 1 | 4 = 5.
    for (const TStateBit& sb : kStateBits)
        if (states.test(sb.State)) directions = static_cast<TDirections>(directions | sb.Bit);
    return directions;
}

} // namespace yr
