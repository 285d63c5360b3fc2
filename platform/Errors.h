#pragma once
// The one error type platform operations raise. Game code never catches it; the game's runner
// (for a tick or a handler) and start-up report it the way a message box would.
#include "platform/Printable.h"

#include <stdexcept>
#include <string>

namespace yr {

class EPlatformError : public std::runtime_error {
public:
    // Messages quote file names and level lines; what() hands the text on as a C string, so an
    // unprintable byte (a NUL above all) is escaped here, where the message is made.
    explicit EPlatformError(const std::string& message) : std::runtime_error(Printable(message)) {}
    explicit EPlatformError(const char* message) : EPlatformError(std::string(message)) {}
};

} // namespace yr
