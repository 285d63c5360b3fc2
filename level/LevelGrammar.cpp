#include "level/LevelGrammar.h"

#include "platform/Convert.h"
#include "platform/Printable.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace yr {

namespace {

// Hands each field of a list value to `visit`: the value without its last character, which
// always closes the list whatever it is, cut at every ',' and ';'.
template <typename Visit>
void ForEachListField(std::string_view value, Visit visit) {
    if (value.empty()) return;
    // One look-up a byte instead of two comparisons.
    static constexpr std::array<bool, 256> kBreaks = [] {
        std::array<bool, 256> breaks{};
        breaks[','] = breaks[';'] = true;
        return breaks;
    }();
    const char* const end = value.data() + value.size() - 1;
    const char* start = value.data();
    for (const char* p = start; p != end; ++p) {
        if (!kBreaks[static_cast<unsigned char>(*p)]) continue;
        visit(std::string_view(start, static_cast<std::size_t>(p - start)));
        start = p + 1;
    }
    visit(std::string_view(start, static_cast<std::size_t>(end - start)));
}

} // namespace

std::vector<std::string> SplitListValue(const std::string& value) {
    std::vector<std::string> fields;
    ForEachListField(value, [&](std::string_view field) { fields.emplace_back(field); });
    return fields;
}

const TLevelProblem* TLevelDescription::FirstError() const {
    const auto error = std::find_if(Problems.begin(), Problems.end(),
                                    [](const TLevelProblem& p) { return p.Severity == TLevelSeverity::Error; });
    return error == Problems.end() ? nullptr : &*error;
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

// A list starts with room for a small level's entries of one kind, so reading one does not grow
// it again and again from a single element; reading is done on every load, twice a level in the
// checker, and many thousand times a second in the fuzzer.
template <typename Entry>
void Append(std::vector<Entry>& list, Entry&& entry) {
    constexpr std::size_t kFirstRoom = 16;
    if (list.capacity() == 0) list.reserve(kFirstRoom);
    list.push_back(std::move(entry));
}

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
            Append(level_.PowerUpKinds, {line_, kind.value_or(0), read_});
            break;
        }
        case TLevelKey::PowerUpTimer: ReadSetting(level_.PowerUpTimer, value); break;
        case TLevelKey::PowerUpDuration: ReadSetting(level_.PowerUpDuration, value); break;
        }
    }

private:
    // Problems quote the level's own bytes, which every message escapes; each message below
    // escapes them as it quotes them, so the rest of it is never scanned.
    void Problem(std::string message, TLevelSeverity severity) {
        Append(level_.Problems, {line_, std::move(message), severity});
    }

    // A number that does not read is a problem of its line, worded as the game's conversion
    // words it, and the reading goes on.
    std::optional<std::int32_t> Number(std::string_view text) {
        const std::optional<std::int32_t> number = TryStrToInt(text);
        if (!number) {
            constexpr std::string_view kNotANumber = "' is not a valid integer value";
            std::string message;
            message.reserve(std::min(text.size(), 4 * kExcerptLength + 3) + kNotANumber.size() + 1);
            message += '\'';
            AppendPrintableExcerpt(message, text);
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
            message.append(kHead);
            AppendPrintable(message, value.substr(value.size() - 1));
            message.append(kTail);
            Problem(std::move(message), TLevelSeverity::Warning);
        }
        return TListFields(value);
    }

    void ReadRect(std::string_view value) {
        const TListFields fields = List(value);
        if (fields.Count != 4) {
            constexpr std::string_view kHead = "a wall needs four numbers (left, top, right, bottom); this line has ";
            std::array<char, 24> digits{};
            char* const end = std::to_chars(digits.data(), digits.data() + digits.size(), fields.Count).ptr;
            std::string message;
            message.reserve(kHead.size() + static_cast<std::size_t>(end - digits.data()));
            message.append(kHead).append(digits.data(), static_cast<std::size_t>(end - digits.data()));
            Problem(std::move(message), TLevelSeverity::Warning);
        }
        std::array<std::int32_t, 4> edges{};
        for (std::size_t i = 0; i < edges.size() && i < fields.Count; ++i)
            edges[i] = Number(fields.First[i]).value_or(0);
        Append(level_.Walls, {line_, Rect(edges[0], edges[1], edges[2], edges[3]), fields.Count, read_});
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
        Append(level_.Ghosts, {line_, ghost_, read_});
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

std::vector<std::string> PicturesNamedBy(std::span<const std::string> lines) {
    std::vector<std::string> pictures;
    if (lines.empty()) return pictures;
    pictures.push_back(lines[0]);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const TLevelKeyName* key = MatchLevelKey(lines[i]);
        if (key == nullptr || key->Key != TLevelKey::Ghost) continue;
        const std::vector<std::string> fields = SplitListValue(lines[i].substr(key->Name.size()));
        if (!fields.empty()) pictures.push_back(fields[0]);
    }
    return pictures;
}

} // namespace yr
