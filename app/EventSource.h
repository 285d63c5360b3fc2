#pragma once
// An input script's or a replay's events as a source of tick input. The held directions and
// the pointer are states: an event sets them from its tick on, and they start with nothing held
// and the pointer at (0, 0). A click or Alt+Enter is an action of its tick. The events of one
// tick are taken in file order.
#include "game/GameRunner.h"
#include "app/InputEvents.h"

#include <cstdint>
#include <optional>

namespace yr::app {

class TEventSource final : public ITickSource {
public:
    // `events` must outlive the source. With `endTick` the source ends after that tick, as a
    // replay recorded up to it does in the window; without, it goes on with the last states.
    explicit TEventSource(const TInputEvents& events, std::optional<std::int64_t> endTick = std::nullopt)
        : cursor_(events), endTick_(endTick) {}

    [[nodiscard]] bool InputFor(std::int64_t tick, TTickInput& input) override;

private:
    TEventCursor cursor_;
    std::optional<std::int64_t> endTick_;
    TDirections directions_ = 0;
    TPoint pointer_{};
};

} // namespace yr::app
