#include "app/Levels.h"

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Printable.h"
#include "platform/TextFile.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace yr::app {

namespace {

constexpr const char* kDefaultLevel = "Map.map";
constexpr const char* kLevelsFolder = "levels";
constexpr const char* kLevelExtension = ".map";

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

TLevelChoice ChoiceFor(const std::string& resolvedFile, std::string shown) {
    std::error_code ec;
    const fs::path file = fs::absolute(resolvedFile, ec).lexically_normal();
    return {file.string(), file.parent_path().string(), std::move(shown)};
}

bool IsRegularFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

std::string Trimmed(const std::string& text) {
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    return first < last ? std::string(first, last) : std::string();
}

TLevelInfo InfoFor(std::string name, const std::string& file) {
    TLevelInfo level{std::move(name), fs::absolute(file).lexically_normal().string(), ""};
    try {
        level.Description = LevelDescription(ReadTextLines(level.File));
    } catch (const EPlatformError&) {
        // A level that cannot be read is still listed; playing or checking it says why.
    }
    return level;
}

// Whether `text` is well-formed UTF-8 (controls included), which JSON text must be.
bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// A JSON string of UTF-8 text. Names and descriptions reach it through Printable already; a
// file name is kept as it is, since the page hands it back to the game to open, so its control
// characters are written as JSON escapes.
std::string JsonString(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string json = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            json += "\\u00";
            json += kHex[byte >> 4U];
            json += kHex[byte & 0x0FU];
        } else {
            json += c;
        }
    }
    return json + '"';
}

} // namespace

TLevelChoice DefaultLevel(const std::string& dataDir, const std::string& startDir) {
    // Found the way the game finds the level it loads, so a level author's Map.map is played
    // with the pictures beside it wherever the game is run from.
    const TFileLookup startFolder(startDir, dataDir);
    const bool here = startFolder.Exists(kDefaultLevel);
    const std::string file =
        here ? startFolder.Resolve(kDefaultLevel) : ResolveFileName((fs::path(dataDir) / kDefaultLevel).string());
    TLevelChoice choice = ChoiceFor(file, "");
    std::error_code ec;
    const bool inStartDir = fs::equivalent(choice.StartDir, startFolder.CurrentDir(), ec);
    choice.Shown = inStartDir ? fs::path(choice.File).filename().string() : choice.File;
    return choice;
}

std::optional<TLevelChoice> NamedLevel(const std::string& name, const std::string& dataDir) {
    const std::string file = ResolveFileName(name);
    if (IsRegularFile(file)) return ChoiceFor(file, name);
    const std::string wanted = Lower(name);
    for (const TLevelInfo& level : ShippedLevels(dataDir)) {
        // Shown by its full path, which editors and terminals can open, unlike the bare name.
        if (wanted == Lower(level.Name) || wanted == Lower(fs::path(level.File).filename().string()))
            return ChoiceFor(level.File, level.File);
    }
    return std::nullopt;
}

std::vector<TLevelInfo> ShippedLevels(const std::string& dataDir) {
    std::vector<TLevelInfo> levels;
    const std::string own = ResolveFileName((fs::path(dataDir) / kDefaultLevel).string());
    if (IsRegularFile(own)) levels.push_back(InfoFor(kOwnLevelName, own));

    std::vector<TLevelInfo> folder;
    const std::string folderPath = ResolveFileName((fs::path(dataDir) / kLevelsFolder).string());
    std::error_code ec;
    for (fs::directory_iterator it(folderPath, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        if (Lower(path.extension().string()) != kLevelExtension || !IsRegularFile(path.string())) continue;
        folder.push_back(InfoFor(path.stem().string(), path.string()));
    }
    std::sort(folder.begin(), folder.end(), [](const TLevelInfo& a, const TLevelInfo& b) {
        return std::pair(Lower(a.Name), a.Name) < std::pair(Lower(b.Name), b.Name);
    });
    levels.insert(levels.end(), std::make_move_iterator(folder.begin()), std::make_move_iterator(folder.end()));
    return levels;
}

std::string LevelsFolderProblem(const std::string& dataDir) {
    const std::string folderPath = ResolveFileName((fs::path(dataDir) / kLevelsFolder).string());
    std::error_code ec;
    const fs::file_status status = fs::status(folderPath, ec);
    if (status.type() == fs::file_type::not_found) return {};
    if (!ec && !fs::is_directory(status))
        return "the levels folder \"" + folderPath + "\" is not a folder, so only the game's own level is listed";
    if (!ec) {
        fs::directory_iterator it(folderPath, ec);
        // Reading on through every entry finds a folder that lists only part way.
        for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        }
    }
    if (!ec) return {};
    return "cannot read the levels folder \"" + folderPath + "\": " + ec.message() +
           "; the levels in it are not listed";
}

std::string LevelDescription(const std::vector<std::string>& lines) {
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (!lines[i].empty() && lines[i].front() == '#') return Trimmed(lines[i].substr(1));
    return {};
}

std::string LevelListText(const std::vector<TLevelInfo>& levels, const std::string& dataDir) {
    if (levels.empty()) return "No levels in " + Printable(dataDir) + ": neither Map.map nor levels/*.map\n";
    std::vector<std::string> names;
    std::size_t width = 0;
    for (const TLevelInfo& level : levels) {
        names.push_back(Printable(level.Name));
        width = std::max(width, names.back().size());
    }
    std::string text;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        text += names[i];
        if (!levels[i].Description.empty()) {
            text.append(width - names[i].size() + 2, ' ');
            AppendPrintable(text, levels[i].Description);
        }
        text += '\n';
    }
    return text;
}

std::string LevelListJson(const std::vector<TLevelInfo>& levels, const std::string& dataDir) {
    std::error_code ec;
    fs::path data = fs::absolute(dataDir, ec).lexically_normal();
    if (!data.has_filename()) data = data.parent_path(); // "data/" is "data"
    std::string json = "[";
    bool first = true;
    for (const TLevelInfo& level : levels) {
        // The page names a level by its file, and a name that is not UTF-8 has no JSON string
        // that gives its bytes back: such a level is left off the page's list.
        const std::string file = fs::path(level.File).lexically_relative(data).generic_string();
        if (!IsUtf8(file)) continue;
        json += first ? "\n  " : ",\n  ";
        first = false;
        json += "{\"file\": " + JsonString(file) + ", \"name\": " + JsonString(Printable(level.Name)) +
                ", \"description\": " + JsonString(Printable(level.Description)) + "}";
    }
    return json + (first ? "]\n" : "\n]\n");
}

} // namespace yr::app
