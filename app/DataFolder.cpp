/*
 * Finds the data folder in three steps: DataPlaces lists candidates, ChooseDataFolder takes the
 * first that passes a test, and NoDataFolderMessage words the failure from the same list. Listing
 * works on path text alone; the disk is read by HoldsGameData and ExecutableDir.
 */
#include "app/DataFolder.h"

#include "platform/Files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#ifndef YR_INSTALL_DATADIR
#define YR_INSTALL_DATADIR "/usr/local/share/yulerunner"
#endif

namespace fs = std::filesystem;

namespace yr::app {

namespace {

constexpr const char* kNamedByOption = "named by --data";

// Works on the text, so the folder need not exist and links are not followed. The size test keeps
// "/" from becoming empty.
std::string Normal(const std::string& dir) {
    std::string text = fs::path(dir).lexically_normal().string();
    // "a/b/" and "a/b" are the same place.
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

} // namespace

std::vector<TDataPlace> DataPlaces(const std::optional<std::string>& dataOption, const std::string& programDir,
                                   const std::string& installedDataDir) {
    // Nothing is added as a fallback, so a wrong '--data' is reported instead of hidden by another
    // folder.
    if (dataOption) return {{*dataOption, kNamedByOption}};
    std::vector<TDataPlace> places;
    // The first reason wins for a repeated folder: a program in /usr/local/bin makes
    // /usr/local/share/yulerunner, which the default install folder then repeats.
    auto add = [&places](const std::string& dir, const char* why) {
        if (dir.empty()) return;
        const std::string normal = Normal(dir);
        const bool listed = std::any_of(places.begin(), places.end(),
                                        [&](const TDataPlace& p) { return p.Dir == normal; });
        if (!listed) places.push_back({normal, why});
    };
    add(programDir, "beside the program");
    // An empty programDir would otherwise give "../share/yulerunner", resolved against the current
    // folder.
    if (!programDir.empty())
        add((fs::path(programDir) / ".." / "share" / "yulerunner").string(), "installed beside the program");
    add(installedDataDir, "where this build installs its data");
    return places;
}

std::optional<std::string> ChooseDataFolder(std::span<const TDataPlace> places,
                                            const std::function<bool(const std::string&)>& holdsData) {
    for (const TDataPlace& place : places)
        if (holdsData(place.Dir)) return place.Dir;
    return std::nullopt;
}

// The error_code form makes an unreadable path count as no, without throwing.
bool HoldsGameData(const std::string& dir) {
    std::error_code ec;
    if (dir.empty() || !fs::is_directory(dir, ec)) return false;
    return FileExists((fs::path(dir) / "Map.map").string());
}

std::string NoDataFolderMessage(std::span<const TDataPlace> places) {
    std::string text = "cannot find the game's data (a folder holding Map.map); looked in:";
    for (const TDataPlace& place : places) text += "\n  " + place.Dir + "  (" + place.Why + ")";
    // Advice to use '--data' is dropped when it was already used.
    const bool named = places.size() == 1 && places.front().Why == kNamedByOption;
    if (!named) text += "\nName the folder with --data DIR.";
    return text;
}

// Returns an empty string on failure, which DataPlaces skips.
std::string ExecutableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::string InstalledDataDir() { return YR_INSTALL_DATADIR; }

} // namespace yr::app
