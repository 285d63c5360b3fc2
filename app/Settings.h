#pragma once
// The player's settings, kept between runs in settings.ini: one "key = value" a line, '#' or
// ';' starting a comment line, blank lines ignored. A line that cannot be used is reported with
// its number and skipped; the rest still apply.
//
//     volume = 80                 0 to 100
//     mute = no                   yes/no, true/false, on/off, 1/0
//     scale = 2                   the window's size, 1 to 8 times 640 x 480, or auto
//     up = I                      a further key for each direction, besides the usual ones:
//     left = J                      a letter, a digit, or space, return, tab, numpad0..numpad9
//     down = K
//     right = L
//     pause_on_focus_loss = yes   pause when the window loses the focus
//     calm_flashing = no          a frozen ghost keeps one tint instead of flashing
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace yr::app {

struct TSettings {
    std::int32_t Volume = 100;
    bool Mute = false;
    std::optional<std::int32_t> Scale{}; // none: as the command line or the game's own default
    std::optional<std::uint16_t> Up{};   // virtual-key codes
    std::optional<std::uint16_t> Down{};
    std::optional<std::uint16_t> Left{};
    std::optional<std::uint16_t> Right{};
    bool PauseOnFocusLoss = true;
    bool CalmFlashing = false;
    friend bool operator==(const TSettings&, const TSettings&) = default;
};

struct TSettingsRead {
    TSettings Settings{};
    std::vector<std::string> Problems{}; // "FILE:LINE: message", one a skipped line
};

// `file` names the source in problems.
[[nodiscard]] TSettingsRead ParseSettings(std::string_view text, const std::string& file);
// $XDG_CONFIG_HOME/yulerunner/settings.ini, else ~/.config/yulerunner/settings.ini; empty when
// neither is set.
[[nodiscard]] std::string DefaultSettingsFile();
// The settings in `file`; a file that is not there gives the defaults and no problem.
[[nodiscard]] TSettingsRead ReadSettings(const std::string& file);

// The virtual-key code for a key name as settings write it, any letter case; none when unknown.
[[nodiscard]] std::optional<std::uint16_t> KeyCodeFor(std::string_view name);

} // namespace yr::app
