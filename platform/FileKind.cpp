#include "platform/FileKind.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace yr {

namespace {

// strerror_r comes in two forms: GNU's returns the text rather than filling the buffer in every
// case; the POSIX one (musl, as in the browser build) fills the buffer and returns 0.
[[maybe_unused]] const char* ReasonText(const char* text, const char* /*buffer*/) { return text; }
[[maybe_unused]] const char* ReasonText(int /*status*/, const char* buffer) { return buffer; }

} // namespace

std::string SystemReason(int error) {
    char buffer[256] = {};
    return ReasonText(::strerror_r(error, buffer, sizeof buffer), buffer);
}

std::string WhyNotARegularFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) return "does not exist";
        if (error == ELOOP) return "is a loop of symbolic links";
        return "cannot be reached (" + SystemReason(error) + ")";
    }
    if (S_ISREG(st.st_mode)) return {};
    if (S_ISDIR(st.st_mode)) return "is a directory";
    if (S_ISFIFO(st.st_mode)) return "is a named pipe";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "is a device";
    if (S_ISSOCK(st.st_mode)) return "is a socket";
    return "is not a regular file";
}

} // namespace yr
