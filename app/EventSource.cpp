/*
 * Turns a list of events into the input of one tick at a time. Directions and pointer are carried
 * over between calls, so ticks have to be asked for in rising order.
 */
#include "app/EventSource.h"

namespace yr::app {

bool TEventSource::InputFor(std::int64_t tick, TTickInput& input) {
    // The end tick itself is still served: with 100, tick 101 is the first refused.
    if (endTick_ && tick > *endTick_) return false;
    while (const TInputEvent* event = cursor_.NextAt(tick)) {
        switch (event->Kind) {
        case TEventKind::Keys: directions_ = event->Keys; break;
        case TEventKind::Mouse: pointer_ = event->Mouse; break;
        case TEventKind::Click: input.Actions.push_back(TTickAction::Click); break;
        case TEventKind::AltEnter: input.Actions.push_back(TTickAction::AltEnter); break;
        }
    }
    input.Directions = directions_;
    input.Pointer = pointer_;
    return true;
}

} // namespace yr::app
