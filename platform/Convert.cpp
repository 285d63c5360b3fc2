/*
 * Turns text into 32-bit integers and integers into grouped text. StrToInt wraps TryStrToInt and
 * throws where that returns empty. FormatGrouped takes its separator from the caller, and
 * UserThousandsSeparator can supply one from the environment's locale.
 */
#include "platform/Convert.h"

#include "platform/Errors.h"

#include <cctype>
#include <limits>
#include <langinfo.h>
#include <locale.h>

namespace yr {

std::optional<std::int32_t> TryStrToInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size()) return std::nullopt;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        // Checked after each digit, so the 64-bit magnitude cannot overflow however long the text
        // is. 2147483648 itself passes here because it is valid after a minus.
        if (magnitude > std::int64_t{1} << 31) return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    // Only a positive 2147483648 is stopped here; -2147483648 fits.
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::int32_t StrToInt(std::string_view text) {
    const std::optional<std::int32_t> value = TryStrToInt(text);
    if (!value) throw EPlatformError("'" + std::string(text) + "' is not a valid integer value");
    return *value;
}

std::string FormatGrouped(std::int64_t value, std::string_view separator) {
    // Work on the magnitude as unsigned so the most negative value has a magnitude too.
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    std::string out;
    if (value < 0) out.push_back('-');
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // For 1234567 a separator goes in at i = 1 (six digits left) and i = 4 (three left),
        // giving 1,234,567 with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) out.append(separator);
        out.push_back(digits[i]);
    }
    return out;
}

std::string UserThousandsSeparator() {
    locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr)) return ",";
    const char* sep = nl_langinfo_l(THOUSEP, loc);
    // Copied before freelocale, since sep belongs to the locale.
    std::string result = (sep != nullptr && *sep != '\0') ? std::string(sep) : std::string(",");
    freelocale(loc);
    return result;
}

} // namespace yr
