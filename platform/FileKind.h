#pragma once
// What stands at a path, in words for a message: the game reads regular files only, and a
// player who named a folder, a pipe or a device by mistake should be told which it was.
#include <string>

namespace yr {

// Empty for a regular file (links followed); otherwise why it is not one, as a phrase that
// follows the file's name: "does not exist", "is a directory", "is a named pipe", "is a
// device", "is a socket", "is a loop of symbolic links", "cannot be reached (REASON)".
[[nodiscard]] std::string WhyNotARegularFile(const std::string& path);

// The system's reason for the last failed call (errno), as strerror words.
[[nodiscard]] std::string SystemReason(int error);

} // namespace yr
