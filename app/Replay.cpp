#include "app/Replay.h"

#include "app/CliError.h"
#include "app/InputScript.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"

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

// The index of the next line with something on it besides a comment, or lines.size().
std::size_t NextContentLine(const std::vector<std::string>& lines, std::size_t from) {
    while (from < lines.size() && SplitWords(StripComment(lines[from])).empty()) ++from;
    return from;
}

void ReadFormatLine(const std::vector<std::string>& lines, const std::string& file) {
    if (lines.empty() || lines[0].empty())
        throw ECliError(AtLine(file, 1, "not a replay: the first line must be \"" + std::string(kReplayFormatLine) +
                                            "\""));
    const std::vector<std::string_view> words = SplitWords(lines[0]);
    if (words.size() == 3 && words[0] == "yulerunner" && words[1] == "replay" && words[2] == "1" &&
        lines[0] != kReplayFormatLine)
        throw ECliError(AtLine(file, 1, "the format line must be exactly \"" + std::string(kReplayFormatLine) +
                                            "\" with no blanks or tabs before, between or after its words; found \"" +
                                            lines[0] + "\""));
    if (words.size() == 3 && words[0] == "yulerunner" && words[1] == "replay" && lines[0] != kReplayFormatLine)
        throw ECliError(AtLine(file, 1, "replay format version '" + std::string(words[2]) +
                                            "' is not one this program reads (it reads \"" +
                                            std::string(kReplayFormatLine) + "\")"));
    if (lines[0] != kReplayFormatLine)
        throw ECliError(AtLine(file, 1, "not a replay: the first line must be \"" + std::string(kReplayFormatLine) +
                                            "\", found \"" + lines[0] + "\""));
}

std::uint64_t ReadSeedLine(const std::vector<std::string>& lines, std::size_t index, const std::string& file) {
    if (index >= lines.size())
        throw ECliError(AtLine(file, static_cast<std::int64_t>(lines.size()) + 1,
                               "the replay ends before its \"seed N\" line"));
    const std::vector<std::string_view> words = SplitWords(StripComment(lines[index]));
    const auto lineNumber = static_cast<std::int64_t>(index) + 1;
    if (words[0] != "seed" || words.size() != 2)
        throw ECliError(AtLine(file, lineNumber, "expected \"seed N\" after the format line, found \"" +
                                                     lines[index] + "\""));
    const std::optional<std::uint64_t> seed = UnsignedNumber(words[1]);
    if (!seed)
        throw ECliError(AtLine(file, lineNumber, "the seed must be a whole number from 0 to 18446744073709551615, found '" +
                                                     std::string(words[1]) + "'"));
    return *seed;
}

} // namespace

TReplay ParseReplayLines(const std::vector<std::string>& lines, const std::string& file) {
    ReadFormatLine(lines, file);
    TReplay replay;
    const std::size_t seedLine = NextContentLine(lines, 1);
    replay.Seed = ReadSeedLine(lines, seedLine, file);

    // The events run up to an "end T" line, which may only be followed by blanks and comments.
    std::size_t endLine = lines.size();
    for (std::size_t i = seedLine + 1; i < lines.size(); ++i) {
        const std::vector<std::string_view> words = SplitWords(StripComment(lines[i]));
        if (words.empty() || words[0] != "end") continue;
        const auto lineNumber = static_cast<std::int64_t>(i) + 1;
        const std::optional<std::uint64_t> tick = words.size() == 2 ? UnsignedNumber(words[1]) : std::nullopt;
        if (!tick || *tick > static_cast<std::uint64_t>(INT64_MAX))
            throw ECliError(AtLine(file, lineNumber, "expected \"end T\", the last tick recorded, found \"" +
                                                         lines[i] + "\""));
        replay.EndTick = static_cast<std::int64_t>(*tick);
        endLine = i;
        const std::size_t after = NextContentLine(lines, i + 1);
        if (after < lines.size())
            throw ECliError(AtLine(file, static_cast<std::int64_t>(after) + 1,
                                   "nothing may follow the \"end\" line of a replay"));
        break;
    }
    const std::vector<std::string> eventLines(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(endLine));
    replay.Events = ParseEventLines(eventLines, seedLine + 1, file);
    // Input that came after the last tick, just before the window closed, belongs to the tick
    // that never ran; anything later cannot have been recorded.
    if (replay.EndTick && !replay.Events.empty() && replay.Events.back().Tick - 1 > *replay.EndTick)
        throw ECliError(AtLine(file, static_cast<std::int64_t>(endLine) + 1,
                               "the replay ends at tick " + std::to_string(*replay.EndTick) +
                                   " but has events for tick " + std::to_string(replay.Events.back().Tick)));
    return replay;
}

TReplay ParseReplay(const std::string& text, const std::string& file) {
    std::vector<std::string> lines = SplitLines(text);
    // A recording is written line by line, so a game that crashed leaves a replay with no "end"
    // line whose last line may have been cut in the middle ("57 mouse 1" for "57 mouse 100 120").
    // Such a line cannot be trusted even where it still reads, so it is left out.
    const bool unterminated = !text.empty() && text.back() != '\n' && text.back() != '\r';
    std::optional<std::string> cut;
    std::size_t cutLine = 0;
    if (unterminated && lines.size() > 2) {
        const std::vector<std::string_view> words = SplitWords(StripComment(lines.back()));
        bool hasEnd = false;
        for (const std::string& line : lines) {
            const std::vector<std::string_view> w = SplitWords(StripComment(line));
            if (!w.empty() && w[0] == "end") hasEnd = true;
        }
        if (!hasEnd && !(words.size() >= 1 && words[0] == "seed") && NextContentLine(lines, 1) < lines.size() - 1) {
            cutLine = lines.size();
            cut = lines.back();
            lines.pop_back();
        }
    }
    TReplay replay = ParseReplayLines(lines, file);
    if (cut)
        replay.Warning = AtLine(file, static_cast<std::int64_t>(cutLine),
                                "the replay has no \"end\" line and its last line \"" + *cut +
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
