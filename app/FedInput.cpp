/*
 * Converts between held directions and key states, both ways through one table: TFedKeyboard
 * answers key queries from directions, and SnapshotDevices reads directions from real devices.
 */
#include "app/FedInput.h"

#include <array>

namespace yr::app {

namespace {

struct TStateBit {
    TDXInputState State;
    TDirectionBit Bit;
};
constexpr std::array<TStateBit, 4> kStateBits{{{isUp, dbUp}, {isDown, dbDown}, {isLeft, dbLeft}, {isRight, dbRight}}};

} // namespace

bool TFedKeyboard::IsKeyDown(std::uint32_t virtualKey) const {
    // Keeps a 0 in Assigns from ever counting as a held key.
    if (virtualKey == 0) return false;
    for (const TStateBit& sb : kStateBits) {
        if ((Held & sb.Bit) == 0) continue;
        for (const std::uint32_t key : Assigns[sb.State])
            if (key == virtualKey) return true;
    }
    return false;
}

TTickInput SnapshotDevices(const IKeyboard& keyboard, const IPointer& pointer, const TDXInput& gameInput) {
    // A separate component is updated, so the game's own key states are not disturbed. Its
    // settings must be copied before Update().
    TDXInput probe(keyboard);
    probe.ActiveOnly = gameInput.ActiveOnly;
    probe.Assigns = gameInput.Assigns;
    probe.Update();
    TTickInput input;
    for (const TStateBit& sb : kStateBits)
        if (probe.States.test(sb.State)) input.Keys = static_cast<TDirections>(input.Keys | sb.Bit);
    input.Mouse = pointer.ClientPos();
    return input;
}

} // namespace yr::app
