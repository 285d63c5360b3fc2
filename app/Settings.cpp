/*
 * Turns the text of a settings file into a TSettings with a list of complaints, and works out
 * where that file lives. ReadSettings loads the text and hands it to ParseSettings, which matches
 * lower-cased names against the known settings line by line. The helpers answer none for a value
 * they cannot use; the parser then records a problem and leaves the field as it was. No state is
 * kept between calls.
 */
#include "app/Settings.h"

#include "platform/Errors.h"
#include "platform/Input.h"
#include "platform/Printable.h"
#include "platform/TextFile.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>

namespace yr::app {

namespace {

// Gives a view into `s`, not a copy, so the text behind it must outlive the result. Only spaces
// and tabs are cut.
std::string_view Trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // Maps ASCII letters alone, whatever the locale, so the bytes of UTF-8 text pass unchanged.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return out;
}

std::optional<bool> Flag(std::string_view value) {
    const std::string v = Lower(value);
    if (v == "yes" || v == "true" || v == "on" || v == "1") return true;
    if (v == "no" || v == "false" || v == "off" || v == "0") return false;
    return std::nullopt;
}

// Accepts a number only when it fills the whole value: "80%" stops at the percent sign, so ptr is
// not end, and "99999999999" overflows and sets ec. from_chars also refuses a leading plus sign.
std::optional<std::int32_t> Whole(std::string_view value, std::int32_t least, std::int32_t most) {
    std::int32_t n = 0;
    const char* end = value.data() + value.size();
    const auto [ptr, ec] = std::from_chars(value.data(), end, n);
    if (value.empty() || ec != std::errc() || ptr != end || n < least || n > most) return std::nullopt;
    return n;
}

} // namespace

std::optional<std::uint16_t> KeyCodeFor(std::string_view name) {
    const std::string n = Lower(name);
    // Letter codes are those of the capitals: "k" gives 'A' + 10, which is 'K'.
    if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z') return static_cast<std::uint16_t>('A' + (n[0] - 'a'));
    if (n.size() == 1 && n[0] >= '0' && n[0] <= '9') return static_cast<std::uint16_t>(n[0]);
    if (n == "space") return vk::Space;
    if (n == "return" || n == "enter") return vk::Return;
    if (n == "tab") return std::uint16_t{0x09};
    // "numpad7" gives 0x60 + 7 = 0x67, a different code from the 0x37 of plain "7".
    if (n.size() == 7 && n.starts_with("numpad") && n[6] >= '0' && n[6] <= '9')
        return static_cast<std::uint16_t>(0x60 + (n[6] - '0'));
    return std::nullopt;
}

TSettingsRead ParseSettings(std::string_view text, const std::string& file) {
    TSettingsRead read;
    // Good lines write straight into the result, so a setting given twice keeps the last usable
    // value.
    TSettings& s = read.Settings;
    const std::vector<std::string_view> lines = SplitLineViews(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = Trimmed(lines[i]);
        if (line.empty() || line.front() == '#' || line.front() == ';') continue;
        const auto problem = [&](const std::string& what) {
            read.Problems.push_back(file + ":" + std::to_string(i + 1) + ": " + Printable(what) + "; the line is skipped");
        };
        // The first equals sign splits the line. A '#' further along starts no comment: "volume =
        // 80 # loud" has the value "80 # loud", which is refused.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            problem("expected \"name = value\", found \"" + std::string(line) + "\"");
            continue;
        }
        const std::string key = Lower(Trimmed(line.substr(0, equals)));
        const std::string_view value = Trimmed(line.substr(equals + 1));
        const auto bad = [&](const char* wanted) {
            problem("'" + key + "' needs " + wanted + ", found \"" + std::string(value) + "\"");
        };
        if (key == "volume") {
            if (const auto v = Whole(value, 0, 100)) s.Volume = *v; else bad("a whole number from 0 to 100");
        } else if (key == "mute" || key == "pause_on_focus_loss" || key == "calm_flashing") {
            // The three flags share this branch, and the last arm of the choice below is
            // PauseOnFocusLoss. A flag added to the condition above needs its own arm, or it would
            // set that one.
            const std::optional<bool> f = Flag(value);
            if (!f) {
                bad("yes or no");
                continue;
            }
            (key == "mute" ? s.Mute : key == "calm_flashing" ? s.CalmFlashing : s.PauseOnFocusLoss) = *f;
        } else if (key == "scale") {
            // Automatic scaling is stored as 0, which a number cannot give since Whole starts at 1
            // here; an absent setting stays none.
            if (Lower(value) == "auto") s.Scale = 0;
            else if (const auto v = Whole(value, 1, 8)) s.Scale = *v;
            else bad("a whole factor from 1 to 8 or auto");
        } else if (key == "up" || key == "down" || key == "left" || key == "right") {
            const std::optional<std::uint16_t> code = KeyCodeFor(value);
            if (!code) {
                bad("a letter, a digit, space, return, tab or numpad0 to numpad9");
                continue;
            }
            (key == "up" ? s.Up : key == "down" ? s.Down : key == "left" ? s.Left : s.Right) = *code;
        } else {
            problem("unknown setting '" + key + "'");
        }
    }
    return read;
}

std::string DefaultSettingsFile() {
    namespace fs = std::filesystem;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // An empty or relative XDG_CONFIG_HOME is passed over in favour of HOME.
    if (xdg != nullptr && xdg[0] == '/') return (fs::path(xdg) / "yulerunner" / "settings.ini").string();
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') return {};
    return (fs::path(home) / ".config" / "yulerunner" / "settings.ini").string();
}

TSettingsRead ReadSettings(const std::string& file) {
    std::error_code ec;
    // With an error code given, exists does not throw; a path whose state cannot be determined
    // counts as absent.
    if (file.empty() || !std::filesystem::exists(file, ec)) return {};
    try {
        return ParseSettings(ReadTextFile(file), file);
    } catch (const EPlatformError& e) {
        // Starts from a fresh result, so the caller gets plain defaults and this one problem.
        TSettingsRead read;
        read.Problems.push_back(file + ": cannot read the settings (" + std::string(e.what()) +
                                "); the defaults apply");
        return read;
    }
}

} // namespace yr::app
