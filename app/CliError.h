#pragma once
// An error in what the user handed us on the command line: a bad option, or a script or replay
// file that cannot be read as one. what() is the whole message, "FILE:LINE: ..." for a line of
// a file, so main only has to print it.
#include "platform/Printable.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace yr::app {

class ECliError : public std::runtime_error {
public:
    // What the user typed is quoted back; unprintable bytes are escaped before what() cuts a NUL.
    explicit ECliError(const std::string& message) : std::runtime_error(Printable(message)) {}
};

// "FILE:LINE: message", the shape compilers use, so editors can jump to the line.
[[nodiscard]] inline std::string AtLine(const std::string& file, std::int64_t line, const std::string& message) {
    return file + ":" + std::to_string(line) + ": " + message;
}

} // namespace yr::app
