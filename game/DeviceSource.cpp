/*
 * Samples keys and pointer afresh for each tick; swapping with the empty incoming list drains the
 * queue.
 */
#include "game/DeviceSource.h"

namespace yr {

bool TDeviceSource::InputFor(std::int64_t, TTickInput& input) {
    input.Directions = DirectionsOf(ReadKeyStates(keyboard_, gameInput_.Assigns, gameInput_.ActiveOnly));
    input.Pointer = pointer_.ClientPos();
    input.Actions.swap(queued_);
    return true;
}

} // namespace yr
