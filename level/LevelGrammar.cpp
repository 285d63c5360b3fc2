#include "level/LevelGrammar.h"

#include "platform/Convert.h"
#include "platform/Errors.h"

#include <algorithm>
#include <optional>

namespace yr {

std::vector<std::string> SplitListValue(const std::string& value) {
    std::vector<std::string> fields;
    if (value.empty()) return fields;
    // The last character always closes the list, whatever it is.
    const std::string_view body(value.data(), value.size() - 1);
    std::size_t start = 0;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] == ',' || body[i] == ';') {
            fields.emplace_back(body.substr(start, i - start));
            start = i + 1;
        }
    }
    fields.emplace_back(body.substr(start));
    return fields;
}

const TLevelKeyName* MatchLevelKey(std::string_view line) {
    for (const TLevelKeyName& key : kLevelKeys)
        if (StartsText(key.Name, line)) return &key;
    return nullptr;
}

const TLevelProblem* TLevelDescription::FirstError() const {
    const auto error = std::find_if(Problems.begin(), Problems.end(),
                                    [](const TLevelProblem& p) { return p.Severity == TLevelSeverity::Error; });
    return error == Problems.end() ? nullptr : &*error;
}

namespace {

// Reads one line at a time into the description, noting each problem as the game would meet it.
class TGrammarReader {
public:
    explicit TGrammarReader(TLevelDescription& level) : level_(level) {}

    void ReadEntry(std::int32_t line, const TLevelKeyName& key, const std::string& value) {
        line_ = line;
        read_ = true;
        switch (key.Key) {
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
    void Problem(std::string message, TLevelSeverity severity) {
        level_.Problems.push_back({line_, std::move(message), severity});
    }

    // The game's own conversion; its error becomes a problem of the line instead of ending the read.
    std::optional<std::int32_t> Number(const std::string& text) {
        try {
            return StrToInt(text);
        } catch (const EPlatformError& e) {
            Problem(e.what(), TLevelSeverity::Error);
            read_ = false;
            return std::nullopt;
        }
    }

    // The game takes the last character of every list as its end; unless that is the ';' the
    // author meant to close it with, something they wrote is never read.
    std::vector<std::string> List(const std::string& value) {
        if (!value.empty() && value.back() != ';')
            Problem("the list does not end with ';', so its last character '" + value.substr(value.size() - 1) +
                        "' is not read",
                    TLevelSeverity::Warning);
        return SplitListValue(value);
    }

    void ReadRect(const std::string& value) {
        const std::vector<std::string> fields = List(value);
        if (fields.size() != 4)
            Problem("a wall needs four numbers (left, top, right, bottom); this line has " +
                        std::to_string(fields.size()),
                    TLevelSeverity::Warning);
        std::array<std::int32_t, 4> edges{};
        for (std::size_t i = 0; i < edges.size() && i < fields.size(); ++i)
            edges[i] = Number(fields[i]).value_or(0);
        level_.Walls.push_back({line_, Rect(edges[0], edges[1], edges[2], edges[3]), fields.size(), read_});
    }

    void ReadPresents(const std::string& value) {
        const std::vector<std::string> fields = List(value);
        // The first number is the total; a second one has to read too, but nothing uses it.
        const std::optional<std::int32_t> total = Number(fields.empty() ? std::string() : fields[0]);
        if (fields.size() > 1) (void)Number(fields[1]);
        level_.PresentsTotal.Line = line_;
        if (total) level_.PresentsTotal.Value = *total;
    }

    void ReadGhost(const std::string& value) {
        const std::vector<std::string> fields = List(value);
        if (!fields.empty()) ghost_.FileName = fields[0];
        if (fields.size() > 1) ghost_.X = Number(fields[1]).value_or(ghost_.X);
        if (fields.size() > 2) ghost_.Y = Number(fields[2]).value_or(ghost_.Y);
        level_.Ghosts.push_back({line_, ghost_, read_});
    }

    void ReadSetting(TLevelSetting& setting, const std::string& value) {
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

TLevelDescription ParseLevel(std::span<const std::string> lines) {
    TLevelDescription level;
    if (lines.empty()) {
        level.Problems.push_back(
            {1, "the level file is empty; its first line must name the maze picture", TLevelSeverity::Error});
        return level;
    }
    level.PictureName = lines[0];
    TGrammarReader reader(level);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& text = lines[i];
        const TLevelKeyName* key = MatchLevelKey(text);
        if (key == nullptr) continue;
        reader.ReadEntry(static_cast<std::int32_t>(i + 1), *key, text.substr(key->Name.size()));
    }
    return level;
}

} // namespace yr
