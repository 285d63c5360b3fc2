/*
 * Checks the driver in use against the requested list first, then against three on-screen drivers,
 * with one comparison that ignores case.
 */
#include "platform/sdl/VideoDriver.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace yr::sdl {
namespace {

// SDL matches driver names without regard to case.
bool SameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

bool Requested(std::string_view driver, std::string_view requested) {
    while (!requested.empty()) {
        const std::size_t comma = requested.find(',');
        // After the last comma, find gives npos and substr takes the whole rest, so the last name
        // is compared before the loop ends.
        if (SameName(requested.substr(0, comma), driver)) return true;
        if (comma == std::string_view::npos) break;
        requested.remove_prefix(comma + 1);
    }
    return false;
}

} // namespace

bool DriverShowsPicture(std::string_view driver, std::string_view requested) {
    // An empty name would otherwise match an empty item in the list, as in "x11,,dummy".
    if (driver.empty()) return false;
    if (Requested(driver, requested)) return true;
    constexpr std::array<std::string_view, 3> kOnScreen{"x11", "wayland", "kmsdrm"};
    return std::ranges::any_of(kOnScreen, [driver](std::string_view name) { return SameName(name, driver); });
}

} // namespace yr::sdl
