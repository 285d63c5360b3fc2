#pragma once
// The one error type platform operations raise; the level loader's ELevelError derives from it
// to name the file and the line. The game's rules never catch it. What a tick or a handler
// raises, this or another std::exception, the game's runner catches and hands to the error sink
// (a message box in the window, the page in the browser, standard error in headless runs), and
// the game goes on with the next tick; an error at start-up is shown the same way, and the game
// does not start. Only the level loader, to add the line, and the shells in app/, to turn a
// file they cannot read into their own message or exit status, catch it by name.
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
