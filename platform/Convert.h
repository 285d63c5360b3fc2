#pragma once
// Text and numbers as the game reads and writes them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace yr {

// Decimal text to a 32-bit integer: blanks and tabs before an optional sign are allowed,
// nothing after the digits is. Empty otherwise: a broken level holds thousands of bad numbers,
// and its reader must not pay for a throw at each.
[[nodiscard]] std::optional<std::int32_t> TryStrToInt(std::string_view text);
// The same, raising EPlatformError "'<text>' is not a valid integer value" where it is empty.
[[nodiscard]] std::int32_t StrToInt(std::string_view text);
// The lower-case form of an ASCII letter, any other byte as it is. Level keys compare
// case-insensitively in ASCII only, as they did in the C locale the game runs in. A table
// rather than a range test, so lowering a line costs no comparison per byte (the fuzz builds
// hook every comparison).
inline constexpr std::array<char, 256> kAsciiLowerTable = [] {
    std::array<char, 256> table{};
    for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = static_cast<char>(i >= 'A' && i <= 'Z' ? i - 'A' + 'a' : i);
    return table;
}();
[[nodiscard]] constexpr char AsciiLower(char c) { return kAsciiLowerTable[static_cast<unsigned char>(c)]; }
// True when `text` begins with `prefix`, letter case ignored.
[[nodiscard]] constexpr bool StartsText(std::string_view prefix, std::string_view text) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (AsciiLower(prefix[i]) != AsciiLower(text[i])) return false;
    return true;
}

// Digits grouped by three with `separator` between groups, a leading minus when negative.
[[nodiscard]] std::string FormatGrouped(std::int64_t value, std::string_view separator);
// The thousands separator of the user's locale (LC_NUMERIC, LC_ALL, LANG), or "," where the
// locale defines none.
[[nodiscard]] std::string UserThousandsSeparator();

} // namespace yr
