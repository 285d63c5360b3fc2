#include "app/Replay.h"

#include "app/CliError.h"
#include "app/InputScript.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace yr::app {

namespace {

std::optional<std::uint64_t> UnsignedNumber(std::string_view word) {
    std::uint64_t value = 0;
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (word.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// A line quoted in a message: a replay can be one line of megabytes, and the reader of the
// message needs only its start to find it.
constexpr std::size_t kQuotedLineBytes = 80;

std::string Quoted(std::string_view line) {
    if (line.size() <= kQuotedLineBytes) return std::string(line);
    std::size_t cut = kQuotedLineBytes;
    // Not in the middle of a UTF-8 sequence, which would read as a broken character.
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0U) == 0x80U) --cut;
    return std::string(line.substr(0, cut)) + "... (" + std::to_string(line.size() - cut) + " more bytes)";
}

// The first word of a line without its comment, as SplitWords would give it; empty when the
// line holds nothing else. Asked of every line, so it builds no list of words.
std::string_view FirstWord(std::string_view line) {
    line = StripComment(line);
    std::size_t start = 0;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
    std::size_t stop = start;
    while (stop < line.size() && line[stop] != ' ' && line[stop] != '\t') ++stop;
    return line.substr(start, stop - start);
}

bool HasContent(std::string_view line) { return !FirstWord(line).empty(); }

bool IsEndLine(std::string_view line) { return FirstWord(line) == "end"; }

// The lines of a text one by one, cut as SplitLines cuts them (at CR LF, LF or CR; a break at
// the very end starts no further line), without holding them all: a file of line breaks alone
// would otherwise cost many times its size.
class TLineCursor {
public:
    explicit TLineCursor(std::string_view text) : text_(text) {}
    // The next line into `line`; false after the last.
    bool Next(std::string_view& line) {
        if (pos_ >= text_.size()) return false;
        std::size_t stop = pos_;
        while (stop < text_.size() && text_[stop] != '\n' && text_[stop] != '\r') ++stop;
        line = text_.substr(pos_, stop - pos_);
        pos_ = stop;
        if (pos_ < text_.size()) pos_ += text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n' ? 2 : 1;
        return true;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// What a first pass over the lines finds, by index (line number - 1).
struct TReplayOutline {
    std::size_t Count = 0;                 // lines in the text
    std::string_view First;                // the format line
    std::string_view Last;                 // the last line
    std::optional<std::size_t> SeedLine;   // the first line after the format line with something on it
    std::optional<std::size_t> EndLine;    // the first "end" line after the seed line
    std::optional<std::size_t> AfterEnd;   // the first line with something on it after that
    bool AnyEnd = false;                   // some line, wherever it is, starts with "end"
    std::size_t Events = 0;                // lines with something on them between the seed and the end
};

TReplayOutline Outline(std::string_view text) {
    TReplayOutline outline;
    TLineCursor cursor(text);
    std::string_view line;
    for (std::size_t i = 0; cursor.Next(line); ++i) {
        outline.Count = i + 1;
        outline.Last = line;
        if (i == 0) outline.First = line;
        const bool end = IsEndLine(line);
        outline.AnyEnd = outline.AnyEnd || end;
        if (i == 0) continue;
        if (!outline.SeedLine) {
            if (HasContent(line)) outline.SeedLine = i;
        } else if (!outline.EndLine) {
            if (end) outline.EndLine = i;
            else if (HasContent(line)) ++outline.Events;
        } else if (!outline.AfterEnd && HasContent(line)) {
            outline.AfterEnd = i;
        }
    }
    return outline;
}

// A replay is UTF-8 text without a byte order mark, as the game writes it. A file in another
// encoding is named for what it is, rather than quoted: its bytes would show as noise or not at
// all (a byte order mark is invisible), and a NUL would cut the message short.
void CheckEncoding(std::string_view text, const std::string& file) {
    const std::string expected = "not a replay: the first line must be \"" + std::string(kReplayFormatLine) + "\"";
    if (text.empty()) throw ECliError(AtLine(file, 1, expected + ", and the file is empty"));
    const auto startsWith = [&](std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; };
    if (startsWith("\xEF\xBB\xBF"))
        throw ECliError(AtLine(file, 1, expected + ", but the file starts with a UTF-8 byte order mark; save it as "
                                                   "UTF-8 without one"));
    if (startsWith("\xFF\xFE") || startsWith("\xFE\xFF"))
        throw ECliError(AtLine(file, 1, expected + ", but the file is UTF-16 text (it starts with a UTF-16 byte "
                                                   "order mark); save it as UTF-8"));
    const std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos) {
        const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n');
        throw ECliError(AtLine(file, line, "not a replay: the file holds a NUL byte, so it is not text (a binary "
                                           "file, or text in UTF-16?); a replay is UTF-8 text"));
    }
}

void ReadFormatLine(std::string_view first, const std::string& file) {
    if (first.empty())
        throw ECliError(AtLine(file, 1, "not a replay: the first line must be \"" + std::string(kReplayFormatLine) +
                                            "\""));
    const std::vector<std::string_view> words = SplitWords(first);
    if (words.size() == 3 && words[0] == "yulerunner" && words[1] == "replay" && words[2] == "1" &&
        first != kReplayFormatLine)
        throw ECliError(AtLine(file, 1, "the format line must be exactly \"" + std::string(kReplayFormatLine) +
                                            "\" with no blanks or tabs before, between or after its words; found \"" +
                                            Quoted(first) + "\""));
    if (words.size() == 3 && words[0] == "yulerunner" && words[1] == "replay" && first != kReplayFormatLine)
        throw ECliError(AtLine(file, 1, "replay format version '" + Quoted(words[2]) +
                                            "' is not one this program reads (it reads \"" +
                                            std::string(kReplayFormatLine) + "\")"));
    if (first != kReplayFormatLine)
        throw ECliError(AtLine(file, 1, "not a replay: the first line must be \"" + std::string(kReplayFormatLine) +
                                            "\", found \"" + Quoted(first) + "\""));
}

std::uint64_t ReadSeedLine(std::string_view line, std::size_t index, const std::string& file) {
    const std::vector<std::string_view> words = SplitWords(StripComment(line));
    const auto lineNumber = static_cast<std::int64_t>(index) + 1;
    if (words[0] != "seed" || words.size() != 2)
        throw ECliError(AtLine(file, lineNumber, "expected \"seed N\" after the format line, found \"" +
                                                     Quoted(line) + "\""));
    const std::optional<std::uint64_t> seed = UnsignedNumber(words[1]);
    if (!seed)
        throw ECliError(AtLine(file, lineNumber, "the seed must be a whole number from 0 to 18446744073709551615, found '" +
                                                     Quoted(words[1]) + "'"));
    return *seed;
}

// Lines [from, to) of `text` as events: the lines an input script would give, with ticks that
// never go backwards and no more clicks and Alt+Enters in one tick than kMaxActionsPerTick.
TInputEvents ReadEvents(std::string_view text, std::size_t from, std::size_t to, std::size_t expected,
                        const std::string& file) {
    TInputEvents events;
    // Room for them all at once: a list that grows by doubling would hold up to three times
    // what a replay of millions of events needs while it moves over.
    events.reserve(expected);
    TLineCursor cursor(text);
    std::string_view line;
    std::size_t actions = 0; // clicks and Alt+Enters in the tick of the last event
    for (std::size_t i = 0; i < to && cursor.Next(line); ++i) {
        if (i < from) continue;
        const auto lineNumber = static_cast<std::int64_t>(i) + 1;
        std::optional<TInputEvent> event;
        try {
            event = ParseEventLine(line);
        } catch (const ECliError& e) {
            throw ECliError(AtLine(file, lineNumber, e.what()));
        }
        if (!event) continue;
        if (!events.empty() && event->Tick < events.back().Tick)
            throw ECliError(AtLine(file, lineNumber,
                                   "tick " + std::to_string(event->Tick) + " comes after tick " +
                                       std::to_string(events.back().Tick) + "; events must be in tick order"));
        if (events.empty() || event->Tick != events.back().Tick) actions = 0;
        if (event->Kind == TEventKind::Click || event->Kind == TEventKind::AltEnter) {
            if (++actions > kMaxActionsPerTick)
                throw ECliError(AtLine(file, lineNumber,
                                       "tick " + std::to_string(event->Tick) + " has more than " +
                                           std::to_string(kMaxActionsPerTick) +
                                           " clicks and Alt+Enters, more than a player makes in a second"));
        }
        events.push_back(*event);
    }
    return events;
}

} // namespace

TReplay ParseReplay(std::string_view text, const std::string& file) {
    CheckEncoding(text, file);
    TReplayOutline outline = Outline(text);
    // A recording is written line by line, so a game that crashed leaves a replay with no "end"
    // line whose last line may have been cut in the middle ("57 mouse 1" for "57 mouse 100 120").
    // Such a line cannot be trusted even where it still reads, so it is left out.
    const bool unterminated = text.back() != '\n' && text.back() != '\r';
    std::size_t count = outline.Count;
    std::optional<std::string_view> cut;
    if (unterminated && count > 2 && !outline.AnyEnd && outline.SeedLine && *outline.SeedLine < count - 1) {
        const std::vector<std::string_view> words = SplitWords(StripComment(outline.Last));
        if (words.empty() || words[0] != "seed") {
            cut = outline.Last;
            --count;
        }
    }

    ReadFormatLine(outline.First, file);
    TReplay replay;
    if (!outline.SeedLine)
        throw ECliError(AtLine(file, static_cast<std::int64_t>(count) + 1, "the replay ends before its \"seed N\" line"));
    const std::size_t seedLine = *outline.SeedLine;
    {
        TLineCursor cursor(text);
        std::string_view line;
        for (std::size_t i = 0; i <= seedLine; ++i) (void)cursor.Next(line);
        replay.Seed = ReadSeedLine(line, seedLine, file);
    }

    // The events run up to an "end T" line, which may only be followed by blanks and comments.
    std::size_t eventsEnd = count;
    if (outline.EndLine) {
        const std::size_t endLine = *outline.EndLine;
        TLineCursor cursor(text);
        std::string_view line;
        for (std::size_t i = 0; i <= endLine; ++i) (void)cursor.Next(line);
        const std::vector<std::string_view> words = SplitWords(StripComment(line));
        const auto lineNumber = static_cast<std::int64_t>(endLine) + 1;
        const std::optional<std::uint64_t> tick = words.size() == 2 ? UnsignedNumber(words[1]) : std::nullopt;
        if (!tick || *tick > static_cast<std::uint64_t>(INT64_MAX))
            throw ECliError(AtLine(file, lineNumber, "expected \"end T\", the last tick recorded, found \"" +
                                                         Quoted(line) + "\""));
        replay.EndTick = static_cast<std::int64_t>(*tick);
        if (outline.AfterEnd)
            throw ECliError(AtLine(file, static_cast<std::int64_t>(*outline.AfterEnd) + 1,
                                   "nothing may follow the \"end\" line of a replay"));
        eventsEnd = endLine;
    }
    replay.Events = ReadEvents(text, seedLine + 1, eventsEnd, outline.Events, file);
    // Input that came after the last tick, just before the window closed, belongs to the tick
    // that never ran; anything later cannot have been recorded.
    if (replay.EndTick && !replay.Events.empty() && replay.Events.back().Tick - 1 > *replay.EndTick)
        throw ECliError(AtLine(file, static_cast<std::int64_t>(eventsEnd) + 1,
                               "the replay ends at tick " + std::to_string(*replay.EndTick) +
                                   " but has events for tick " + std::to_string(replay.Events.back().Tick)));
    if (cut)
        replay.Warning = AtLine(file, static_cast<std::int64_t>(count) + 1,
                                "the replay has no \"end\" line and its last line \"" + Quoted(*cut) +
                                    "\" was cut short (a crash while recording?); it is left out and the rest plays");
    return replay;
}

TReplay ReadReplay(const std::string& file) {
    try {
        return ParseReplay(ReadTextFile(file), file);
    } catch (const EPlatformError& e) {
        throw ECliError(file + ": cannot read the replay: " + e.what());
    }
}

TReplayWriter::TReplayWriter(const std::string& file, std::uint64_t seed) : file_(file), out_(file, "the replay") {
    WriteLine(std::string(kReplayFormatLine));
    WriteLine("seed " + std::to_string(seed));
}

void TReplayWriter::Write(const TInputEvent& event) {
    if (!finished_) WriteLine(FormatEvent(event));
}

void TReplayWriter::Finish(std::int64_t lastTick) {
    if (finished_) return;
    WriteLine("end " + std::to_string(lastTick));
    finished_ = true;
    (void)out_.Commit(); // Failed() tells the caller
}

void TReplayWriter::WriteLine(const std::string& line) {
    // Line by line: a replay is most wanted after a crash. A write that fails does not stop the
    // game; Failed() tells the caller.
    out_.Write(line + '\n');
}

} // namespace yr::app
