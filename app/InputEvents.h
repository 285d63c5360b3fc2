#pragma once
// The inputs of a game as data: what an input script and a replay both list, one event a line,
// "T keys [up] [down] [left] [right]", "T mouse X Y", "T click" and "T altenter".
#include "game/TickInput.h"
#include "platform/Rect.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace yr::app {

enum class TEventKind { Keys, Mouse, Click, AltEnter };

// The farthest a scripted pointer may lie outside the picture, either way.
inline constexpr std::int32_t kPointerLimit = 1'000'000;

struct TInputEvent {
    std::int64_t Tick = 1;
    TEventKind Kind = TEventKind::Keys;
    TDirections Keys = 0; // Keys: the directions held from this tick on
    TPoint Mouse{};       // Mouse: the pointer's client position from this tick on
    friend bool operator==(const TInputEvent&, const TInputEvent&) = default;
};

using TInputEvents = std::vector<TInputEvent>;

// One event as a line of a script or replay, e.g. "12 keys up left"; parsing it gives it back.
[[nodiscard]] std::string FormatEvent(const TInputEvent& event);

// Parses one line. Blank lines and lines holding only a comment give nothing. Raises ECliError
// with a message that does not name the file or line; ParseEventLines adds them.
[[nodiscard]] std::optional<TInputEvent> ParseEventLine(std::string_view line);

// The text of a line without its comment: everything from '#' on goes.
[[nodiscard]] std::string_view StripComment(std::string_view line);
// The line split at blanks and tabs.
[[nodiscard]] std::vector<std::string_view> SplitWords(std::string_view line);

// Parses lines[first..] as events of `file`, whose line i is numbered i + 1. Ticks must not go
// backwards. Raises ECliError "FILE:LINE: message" at the first bad line.
[[nodiscard]] TInputEvents ParseEventLines(const std::vector<std::string>& lines, std::size_t first,
                                           const std::string& file);

// Walks a tick-ordered event list tick by tick.
class TEventCursor {
public:
    explicit TEventCursor(const TInputEvents& events) : events_(events) {}
    // The next event if it belongs to `tick`, consumed; nothing once the tick's events are used.
    [[nodiscard]] const TInputEvent* NextAt(std::int64_t tick);
    [[nodiscard]] bool Done() const { return next_ >= events_.size(); }

private:
    const TInputEvents& events_;
    std::size_t next_ = 0;
};

} // namespace yr::app
