#pragma once
// Text and numbers as the game reads and writes them.
#include <cstdint>
#include <string>
#include <string_view>

namespace yr {

// Decimal text to a 32-bit integer: blanks before an optional sign are allowed, nothing after
// the digits is. Raises EPlatformError "'<text>' is not a valid integer value" otherwise.
[[nodiscard]] std::int32_t StrToInt(std::string_view text);
// True when `text` begins with `prefix`, letter case ignored.
[[nodiscard]] bool StartsText(std::string_view prefix, std::string_view text);

// Digits grouped by three with `separator` between groups, a leading minus when negative.
[[nodiscard]] std::string FormatGrouped(std::int64_t value, std::string_view separator);
// The thousands separator of the user's locale (LC_NUMERIC, LC_ALL, LANG), or "," where the
// locale defines none.
[[nodiscard]] std::string UserThousandsSeparator();

} // namespace yr
