#include "level/TMapUnit.h"

#include "platform/Convert.h"
#include "platform/TextFile.h"

#include <string_view>

namespace yr {

ELevelError::ELevelError(std::string file, std::int32_t line, std::string message)
    : EPlatformError(file + ":" + std::to_string(line) + ": " + message), file_(std::move(file)), line_(line),
      message_(std::move(message)) {}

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

namespace {

std::int32_t FieldOrZero(const std::vector<std::string>& fields, std::size_t i) {
    return i < fields.size() ? StrToInt(fields[i]) : 0;
}

} // namespace

TMap::TMap(TGameContext& game, const std::string& FileName, TSprites& ghosts) {
    if (!game.Files.Exists(FileName)) return;
    const std::vector<std::string> lines = ReadTextLines(game.Files, FileName);
    if (lines.empty())
        throw ELevelError(FileName, 1, "the level file is empty; its first line must name the maze picture");

    std::int32_t lineNumber = 1;
    try {
        Background.LoadFromFile(game.Files, lines[0]);
        FrameBitmap.LoadFromFile(game.Files, lines[0]);
        loaded_ = true;
        WallCount = 0;
        TGhost ghost;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            lineNumber = static_cast<std::int32_t>(i) + 1;
            const std::string& line = lines[i];
            const TLevelKeyName* key = MatchLevelKey(line);
            if (key == nullptr) continue;
            const std::string value = line.substr(key->Name.size());
            switch (key->Key) {
            case TLevelKey::Rect: {
                Walls.emplace_back();
                ++WallCount;
                const std::vector<std::string> f = SplitListValue(value);
                // Missing fields leave 0; extra fields are not read.
                Walls[static_cast<std::size_t>(WallCount - 1)] =
                    Rect(FieldOrZero(f, 0), FieldOrZero(f, 1), FieldOrZero(f, 2), FieldOrZero(f, 3));
                break;
            }
            case TLevelKey::Presents: {
                const std::vector<std::string> f = SplitListValue(value);
                PresentsTotal = StrToInt(f.empty() ? std::string() : f[0]);
                if (f.size() > 1) (void)StrToInt(f[1]);
                break;
            }
            case TLevelKey::Ghost: {
                const std::vector<std::string> f = SplitListValue(value);
                if (!f.empty()) ghost.FileName = f[0];
                if (f.size() > 1) ghost.X = StrToInt(f[1]);
                if (f.size() > 2) ghost.Y = StrToInt(f[2]);
                ghosts.Add(game, ghost.FileName, ghost.X, ghost.Y, 10);
                break;
            }
            case TLevelKey::PowerUp: PowerUpKinds.push_back(StrToInt(value)); break;
            case TLevelKey::PowerUpTimer: PowerUpTimer = StrToInt(value); break;
            case TLevelKey::PowerUpDuration: PowerUpDuration = StrToInt(value); break;
            }
        }
    } catch (const ELevelError&) {
        throw;
    } catch (const EPlatformError& e) {
        throw ELevelError(FileName, lineNumber, e.what());
    }
}

} // namespace yr
