#include "level/LevelGrammar.h"

#include "platform/Convert.h"
#include "platform/Printable.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace yr {

namespace {

// Hands each field of a list value to `visit`: the value without its last character, which
// always closes the list whatever it is, cut at every ',' and ';'.
template <typename Visit>
void ForEachListField(std::string_view value, Visit visit) {
    if (value.empty()) return;
    const std::string_view body = value.substr(0, value.size() - 1);
    std::size_t start = 0;
    for (std::size_t i = 0; i <= body.size(); ++i) {
        if (i < body.size() && body[i] != ',' && body[i] != ';') continue;
        visit(body.substr(start, i - start));
        start = i + 1;
    }
}

} // namespace

std::vector<std::string> SplitListValue(const std::string& value) {
    std::vector<std::string> fields;
    ForEachListField(value, [&](std::string_view field) { fields.emplace_back(field); });
    return fields;
}

namespace {

// The keys in lower case, padded to one length, so a line's head lowered once is compared with a
// whole key at a time.
constexpr std::size_t kLongestKey = [] {
    std::size_t longest = 0;
    for (const TLevelKeyName& key : kLevelKeys) longest = std::max(longest, key.Name.size());
    return longest;
}();
struct TLoweredKey {
    std::array<char, kLongestKey> Text{};
    std::size_t Size = 0;
};
constexpr std::array<TLoweredKey, kLevelKeys.size()> kLoweredKeys = [] {
    std::array<TLoweredKey, kLevelKeys.size()> lowered{};
    for (std::size_t k = 0; k < kLevelKeys.size(); ++k) {
        const std::string_view name = kLevelKeys[k].Name;
        for (std::size_t i = 0; i < name.size(); ++i) lowered[k].Text[i] = AsciiLower(name[i]);
        lowered[k].Size = name.size();
    }
    return lowered;
}();

} // namespace

const TLevelKeyName* MatchLevelKey(std::string_view line) {
    // Most lines of a level are comments; one look at the first letter settles nearly all of them.
    if (line.empty()) return nullptr;
    std::array<char, kLongestKey> head{};
    const std::size_t length = std::min(line.size(), head.size());
    std::memcpy(head.data(), line.data(), length);
    for (char& c : head) c = AsciiLower(c);
    for (std::size_t k = 0; k < kLevelKeys.size(); ++k) {
        const TLoweredKey& key = kLoweredKeys[k];
        if (key.Text[0] == head[0] && key.Size <= length && std::memcmp(key.Text.data(), head.data(), key.Size) == 0)
            return &kLevelKeys[k];
    }
    return nullptr;
}

const TLevelProblem* TLevelDescription::FirstError() const {
    const auto error = std::find_if(Problems.begin(), Problems.end(),
                                    [](const TLevelProblem& p) { return p.Severity == TLevelSeverity::Error; });
    return error == Problems.end() ? nullptr : &*error;
}

std::optional<std::int32_t> ReadLevelNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size()) return std::nullopt;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > std::int64_t{1} << 31) return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

namespace {

// The fields of a list value, without copying them: the first few, which are all any key reads,
// and how many there are.
struct TListFields {
    std::array<std::string_view, 4> First;
    std::size_t Count = 0;

    explicit TListFields(std::string_view value) {
        ForEachListField(value, [this](std::string_view field) {
            if (Count < First.size()) First[Count] = field;
            ++Count;
        });
    }
};

// Reads one line at a time into the description, noting each problem as the game would meet it.
class TGrammarReader {
public:
    explicit TGrammarReader(TLevelDescription& level) : level_(level) {}

    void ReadEntry(std::int32_t line, TLevelKey key, std::string_view value) {
        line_ = line;
        read_ = true;
        switch (key) {
        case TLevelKey::Rect: ReadRect(value); break;
        case TLevelKey::Presents: ReadPresents(value); break;
        case TLevelKey::Ghost: ReadGhost(value); break;
        case TLevelKey::PowerUp: {
            const std::optional<std::int32_t> kind = Number(value);
            level_.PowerUpKinds.push_back({line_, kind.value_or(0), read_});
            break;
        }
        case TLevelKey::PowerUpTimer: ReadSetting(level_.PowerUpTimer, value); break;
        case TLevelKey::PowerUpDuration: ReadSetting(level_.PowerUpDuration, value); break;
        }
    }

private:
    // Problems quote the level's own bytes; they are escaped here, as every error message is.
    void Problem(std::string message, TLevelSeverity severity) {
        level_.Problems.push_back({line_, Printable(std::move(message)), severity});
    }

    // A number that does not read is a problem of its line, worded as the game's conversion
    // words it, and the reading goes on.
    std::optional<std::int32_t> Number(std::string_view text) {
        const std::optional<std::int32_t> number = ReadLevelNumber(text);
        if (!number) {
            constexpr std::string_view kNotANumber = "' is not a valid integer value";
            std::string message;
            message.reserve(text.size() + kNotANumber.size() + 1);
            message += '\'';
            message += text;
            message += kNotANumber;
            Problem(std::move(message), TLevelSeverity::Error);
            read_ = false;
        }
        return number;
    }

    // The game takes the last character of every list as its end; unless that is the ';' the
    // author meant to close it with, something they wrote is never read.
    TListFields List(std::string_view value) {
        if (!value.empty() && value.back() != ';') {
            constexpr std::string_view kHead = "the list does not end with ';', so its last character '";
            constexpr std::string_view kTail = "' is not read";
            std::string message;
            message.reserve(kHead.size() + 1 + kTail.size());
            message.append(kHead).append(1, value.back()).append(kTail);
            Problem(std::move(message), TLevelSeverity::Warning);
        }
        return TListFields(value);
    }

    void ReadRect(std::string_view value) {
        const TListFields fields = List(value);
        if (fields.Count != 4)
            Problem("a wall needs four numbers (left, top, right, bottom); this line has " +
                        std::to_string(fields.Count),
                    TLevelSeverity::Warning);
        std::array<std::int32_t, 4> edges{};
        for (std::size_t i = 0; i < edges.size() && i < fields.Count; ++i)
            edges[i] = Number(fields.First[i]).value_or(0);
        level_.Walls.push_back({line_, Rect(edges[0], edges[1], edges[2], edges[3]), fields.Count, read_});
    }

    void ReadPresents(std::string_view value) {
        const TListFields fields = List(value);
        // The first number is the total; a second one has to read too, but nothing uses it. An
        // empty value has no field at all and reads like an empty one.
        const std::optional<std::int32_t> total = Number(fields.First[0]);
        if (fields.Count > 1) (void)Number(fields.First[1]);
        level_.PresentsTotal.Line = line_;
        if (total) level_.PresentsTotal.Value = *total;
    }

    void ReadGhost(std::string_view value) {
        const TListFields fields = List(value);
        if (fields.Count > 0) ghost_.FileName = fields.First[0];
        if (fields.Count > 1) ghost_.X = Number(fields.First[1]).value_or(ghost_.X);
        if (fields.Count > 2) ghost_.Y = Number(fields.First[2]).value_or(ghost_.Y);
        level_.Ghosts.push_back({line_, ghost_, read_});
    }

    void ReadSetting(TLevelSetting& setting, std::string_view value) {
        const std::optional<std::int32_t> number = Number(value);
        setting.Line = line_;
        if (number) setting.Value = *number;
    }

    TLevelDescription& level_;
    TGhost ghost_; // one record for every ghost line of the file
    std::int32_t line_ = 0;
    bool read_ = true;
};

} // namespace

namespace {

template <typename Line>
TLevelDescription ParseLines(std::span<const Line> lines) {
    TLevelDescription level;
    if (lines.empty()) {
        level.Problems.push_back(
            {1, "the level file is empty; its first line must name the maze picture", TLevelSeverity::Error});
        return level;
    }
    level.PictureName = lines[0];
    TGrammarReader reader(level);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view text = lines[i];
        const TLevelKeyName* key = MatchLevelKey(text);
        if (key == nullptr) continue;
        reader.ReadEntry(static_cast<std::int32_t>(i + 1), key->Key, text.substr(key->Name.size()));
    }
    return level;
}

} // namespace

TLevelDescription ParseLevel(std::span<const std::string> lines) { return ParseLines(lines); }

TLevelDescription ParseLevel(std::span<const std::string_view> lines) { return ParseLines(lines); }

} // namespace yr
