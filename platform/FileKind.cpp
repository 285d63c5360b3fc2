/*
 * Asks stat what stands at a path and words the answer as a phrase, with SystemReason supplying
 * the text for errors that have no phrase of their own.
 */
#include "platform/FileKind.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace yr {

std::string SystemReason(int error) {
    // strerror_r's GNU form returns the text rather than filling the buffer in every case.
    char buffer[256] = {};
    // The text may lie in buffer or elsewhere; the returned string copies it before buffer goes
    // away.
    return ::strerror_r(error, buffer, sizeof buffer);
}

std::string WhyNotARegularFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // Saved at once, as later calls may overwrite errno.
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
