#include "app/Levels.h"

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/TextFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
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

} // namespace

TLevelChoice DefaultLevel(const std::string& dataDir, const std::string& cwd) {
    const std::string file = ResolveFileName((fs::path(dataDir) / kDefaultLevel).string());
    TLevelChoice choice = ChoiceFor(file, "");
    std::error_code ec;
    const bool inCwd = fs::equivalent(choice.StartDir, cwd, ec);
    choice.Shown = inCwd ? fs::path(choice.File).filename().string() : choice.File;
    return choice;
}

std::optional<TLevelChoice> NamedLevel(const std::string& name, const std::string& dataDir) {
    const std::string file = ResolveFileName(name);
    if (IsRegularFile(file)) return ChoiceFor(file, name);
    const std::string wanted = Lower(name);
    for (const TLevelInfo& level : ShippedLevels(dataDir)) {
        const std::string stem = Lower(level.Name);
        // Shown by its full path, which editors and terminals can open, unlike the bare name.
        if (wanted == stem || wanted == stem + kLevelExtension) return ChoiceFor(level.File, level.File);
    }
    return std::nullopt;
}

std::vector<TLevelInfo> ShippedLevels(const std::string& dataDir) {
    std::vector<TLevelInfo> levels;
    const std::string folder = ResolveFileName((fs::path(dataDir) / kLevelsFolder).string());
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        if (Lower(path.extension().string()) != kLevelExtension || !IsRegularFile(path.string())) continue;
        TLevelInfo level{path.stem().string(), fs::absolute(path).lexically_normal().string(), ""};
        try {
            level.Description = LevelDescription(ReadTextLines(level.File));
        } catch (const EPlatformError&) {
            // A level that cannot be read is still listed; playing or checking it says why.
        }
        levels.push_back(std::move(level));
    }
    std::sort(levels.begin(), levels.end(), [](const TLevelInfo& a, const TLevelInfo& b) {
        return std::pair(Lower(a.Name), a.Name) < std::pair(Lower(b.Name), b.Name);
    });
    return levels;
}

std::string LevelDescription(const std::vector<std::string>& lines) {
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (!lines[i].empty() && lines[i].front() == '#') return Trimmed(lines[i].substr(1));
    return {};
}

std::string LevelListText(const std::vector<TLevelInfo>& levels, const std::string& dataDir) {
    if (levels.empty())
        return "No levels besides the game's own in " + (fs::path(dataDir) / kLevelsFolder).string() + "\n";
    std::size_t width = 0;
    for (const TLevelInfo& level : levels) width = std::max(width, level.Name.size());
    std::string text;
    for (const TLevelInfo& level : levels) {
        text += level.Name;
        if (!level.Description.empty()) text += std::string(width - level.Name.size() + 2, ' ') + level.Description;
        text += '\n';
    }
    return text;
}

} // namespace yr::app
