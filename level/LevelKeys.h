#pragma once
// The keys that begin the entries of a level file, and which one a line begins with.
#include <array>
#include <string_view>

namespace yr {

// The six entry keys, in the order a line is tested against them; a line is an entry of the
// first key it begins with, letter case ignored.
enum class TLevelKey { Rect, Presents, Ghost, PowerUp, PowerUpTimer, PowerUpDuration };
struct TLevelKeyName {
    TLevelKey Key;
    std::string_view Name;
};
inline constexpr std::array<TLevelKeyName, 6> kLevelKeys{{{TLevelKey::Rect, "Rect:"},
                                                          {TLevelKey::Presents, "Presents:"},
                                                          {TLevelKey::Ghost, "Ghost:"},
                                                          {TLevelKey::PowerUp, "PowerUp:"},
                                                          {TLevelKey::PowerUpTimer, "PowerUpTimer:"},
                                                          {TLevelKey::PowerUpDuration, "PowerUpDuration:"}}};
// The key a line begins with, or nullptr for a line the loader skips.
[[nodiscard]] const TLevelKeyName* MatchLevelKey(std::string_view line);

} // namespace yr
