/*
 * Turns lines of text into input events and back. A line loses its comment, is split into words,
 * and gives its tick and its kind; the kind decides how the remaining words are read. The parsers
 * throw ECliError without a position, and ParseEventLines adds the file and line and refuses ticks
 * that go backwards. TEventCursor relies on that order to walk the list in a single pass.
 */
#include "app/InputEvents.h"

#include "app/CliError.h"

#include <array>
#include <charconv>
#include <limits>

namespace yr::app {

namespace {

// One table serves both FormatEvent and ParseDirections, so what is written can be read back.
struct TDirectionName {
    TDirectionBit Bit;
    std::string_view Name;
};

// The order lines are written in; reading accepts any order.
constexpr std::array<TDirectionName, 4> kDirections{
    {{dbUp, "up"}, {dbDown, "down"}, {dbLeft, "left"}, {dbRight, "right"}}};

std::string Quoted(std::string_view word) { return "'" + std::string(word) + "'"; }

// The whole word must be the number and fit in T: "12" gives 12, while "12a", "+12" and, for 32
// bits, "9999999999" give nothing.
template <typename T> std::optional<T> WholeNumber(std::string_view word) {
    T value{};
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (word.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::int64_t ParseTick(std::string_view word) {
    const std::optional<std::int64_t> tick = WholeNumber<std::int64_t>(word);
    if (!tick) throw ECliError("expected a tick number at the start of the line, found " + Quoted(word));
    if (*tick < 1) throw ECliError("tick numbers start at 1, found " + Quoted(word));
    return *tick;
}

// `used` counts the tick and the event's name too: "3 click now" with 2 used complains about
// "now". There must be at least two words, which ParseEventLine checks first.
void ExpectNoMore(const std::vector<std::string_view>& words, std::size_t used) {
    if (words.size() > used)
        throw ECliError("'" + std::string(words[1]) + "' takes nothing more, found " + Quoted(words[used]));
}

// Starts at the third word, after the tick and "keys". With no directions the result is 0, which
// releases everything held.
TDirections ParseDirections(const std::vector<std::string_view>& words) {
    TDirections held = 0;
    for (std::size_t i = 2; i < words.size(); ++i) {
        const TDirectionName* match = nullptr;
        for (const TDirectionName& d : kDirections)
            if (d.Name == words[i]) match = &d;
        if (match == nullptr)
            throw ECliError("unknown direction " + Quoted(words[i]) + "; the directions are up, down, left and right");
        // Each direction has its own bit, so an overlap with what is already held means a repeated
        // word.
        if ((held & match->Bit) != 0) throw ECliError("direction " + Quoted(words[i]) + " is listed twice");
        held = static_cast<TDirections>(held | match->Bit);
    }
    return held;
}

// The four words are the tick, "mouse", X and Y. The limit itself is allowed: 1000000 passes and
// 1000001 is refused.
TPoint ParseMouse(const std::vector<std::string_view>& words) {
    if (words.size() != 4)
        throw ECliError("'mouse' needs two whole numbers, the pointer's X and Y, and nothing more");
    const std::optional<std::int32_t> x = WholeNumber<std::int32_t>(words[2]);
    const std::optional<std::int32_t> y = WholeNumber<std::int32_t>(words[3]);
    if (!x) throw ECliError("the pointer's X must be a whole number, found " + Quoted(words[2]));
    if (!y) throw ECliError("the pointer's Y must be a whole number, found " + Quoted(words[3]));
    // The aim adds up to 30 to the pointer and sprites add 40 to a position, so numbers near the
    // ends of 32 bits would overflow. A real pointer never comes near the limit: X screens are
    // at most 32,767 pixels wide, and a picture pixel is at least a screen pixel.
    if (*x < -kPointerLimit || *x > kPointerLimit || *y < -kPointerLimit || *y > kPointerLimit)
        throw ECliError("the pointer's X and Y must lie from -" + std::to_string(kPointerLimit) + " to " +
                        std::to_string(kPointerLimit) + ", found " + Quoted(words[2]) + " " + Quoted(words[3]));
    return TPoint{*x, *y};
}

} // namespace

// Directions come out in table order, so "12 keys left up" is written back as "12 keys up left".
// No keys held gives just "12 keys", which parses as a release.
std::string FormatEvent(const TInputEvent& event) {
    std::string line = std::to_string(event.Tick);
    switch (event.Kind) {
    case TEventKind::Keys:
        line += " keys";
        for (const TDirectionName& d : kDirections)
            if ((event.Keys & d.Bit) != 0) line += " " + std::string(d.Name);
        break;
    case TEventKind::Mouse:
        line += " mouse " + std::to_string(event.Mouse.X) + " " + std::to_string(event.Mouse.Y);
        break;
    case TEventKind::Click: line += " click"; break;
    case TEventKind::AltEnter: line += " altenter"; break;
    }
    return line;
}

// A '#' counts even inside a word: "5 click#x" becomes "5 click".
std::string_view StripComment(std::string_view line) {
    const std::size_t hash = line.find('#');
    return hash == std::string_view::npos ? line : line.substr(0, hash);
}

// The words are views into `line`, so its text must outlive them.
std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // Nothing is left after trailing blanks, and this keeps an empty word from being added for
        // them.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// An empty result means there was nothing on the line; a line with a mistake throws instead.
std::optional<TInputEvent> ParseEventLine(std::string_view line) {
    const std::vector<std::string_view> words = SplitWords(StripComment(line));
    if (words.empty()) return std::nullopt;
    TInputEvent event;
    event.Tick = ParseTick(words[0]);
    if (words.size() < 2)
        throw ECliError("expected an event after the tick number: keys, mouse, click or altenter");
    // Compared exactly, so "Click" is an unknown event.
    const std::string_view kind = words[1];
    if (kind == "keys") {
        event.Kind = TEventKind::Keys;
        event.Keys = ParseDirections(words);
    } else if (kind == "mouse") {
        event.Kind = TEventKind::Mouse;
        event.Mouse = ParseMouse(words);
    } else if (kind == "click") {
        event.Kind = TEventKind::Click;
        ExpectNoMore(words, 2);
    } else if (kind == "altenter") {
        event.Kind = TEventKind::AltEnter;
        ExpectNoMore(words, 2);
    } else {
        throw ECliError("unknown event " + Quoted(kind) + "; the events are keys, mouse, click and altenter");
    }
    return event;
}

TInputEvents ParseEventLines(const std::vector<std::string>& lines, std::size_t first, const std::string& file) {
    TInputEvents events;
    for (std::size_t i = first; i < lines.size(); ++i) {
        const auto lineNumber = static_cast<std::int64_t>(i) + 1;
        std::optional<TInputEvent> event;
        try {
            event = ParseEventLine(lines[i]);
        } catch (const ECliError& e) {
            throw ECliError(AtLine(file, lineNumber, e.what()));
        }
        if (!event) continue;
        // Events run in file order within a tick; a tick that goes backwards is a mistake, not
        // something to sort out silently.
        if (!events.empty() && event->Tick < events.back().Tick)
            throw ECliError(AtLine(file, lineNumber,
                                   "tick " + std::to_string(event->Tick) + " comes after tick " +
                                       std::to_string(events.back().Tick) + "; events must be in tick order"));
        // Events of the same tick are kept in the order they were listed.
        events.push_back(*event);
    }
    return events;
}

// Call it with the same tick until it gives null, then with a later one; it never goes back. With
// events at ticks 3, 3 and 5, tick 3 gives two events and then null, tick 4 null, and tick 5 the
// last. The pointer is into the caller's list, which must stay alive and unchanged.
const TInputEvent* TEventCursor::NextAt(std::int64_t tick) {
    // Events of ticks already passed (a cursor started late) are skipped, never applied late.
    while (next_ < events_.size() && events_[next_].Tick < tick) ++next_;
    if (next_ >= events_.size() || events_[next_].Tick != tick) return nullptr;
    return &events_[next_++];
}

} // namespace yr::app
