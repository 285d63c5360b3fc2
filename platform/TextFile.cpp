#include "platform/TextFile.h"

#include "platform/Errors.h"
#include "platform/FileBytes.h"
#include "platform/FileDescriptor.h"
#include "platform/FileKind.h"
#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace yr {

std::vector<std::string_view> SplitLineViews(std::string_view text) {
    // Whole lines are cut out between breaks rather than built up a byte at a time: a level is
    // split on every load and on every fuzzing run. One pass over the bytes: a search for either
    // break character would start again at every byte of the line.
    std::vector<std::string_view> lines;
    lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    const char* const end = text.data() + text.size();
    const char* start = text.data();
    for (const char* p = start; p != end; ++p) {
        if (*p != '\n' && *p != '\r') continue;
        lines.emplace_back(start, static_cast<std::size_t>(p - start));
        if (*p == '\r' && p + 1 != end && p[1] == '\n') ++p;
        start = p + 1;
    }
    if (start != end) lines.emplace_back(start, static_cast<std::size_t>(end - start));
    return lines;
}

std::vector<std::string> SplitLines(const std::string& text) {
    const std::vector<std::string_view> views = SplitLineViews(text);
    return {views.begin(), views.end()};
}

namespace {

[[noreturn]] void CannotRead(const std::string& fileName, int error) {
    throw EPlatformError("Cannot read file \"" + fileName + "\": " + SystemReason(error));
}

// Reads the file at `path`; errors name it `fileName`, as the caller knows it.
std::string ReadTextAt(const std::string& path, const std::string& fileName) {
    // A named pipe with no writer would block a plain open until one comes; opening without
    // blocking returns at once, and the reads below then wait only while a writer is there.
    const TFileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0) {
        const int error = errno;
        const std::string what = WhyNotARegularFile(path);
        throw EPlatformError("Cannot open file \"" + fileName + "\": " +
                             (what.empty() || what.starts_with("cannot") ? SystemReason(error) : "it " + what));
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) CannotRead(fileName, errno);
    if (S_ISDIR(st.st_mode)) throw EPlatformError("Cannot read file \"" + fileName + "\": it is a directory");
    if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > kMaxTextFileBytes)
        throw EPlatformError("File \"" + fileName + "\" is too large (more than 16 MiB)");
    // Pipes and devices have no size to trust, so they are held to the same cap as they are read:
    // one byte past it tells a file that is too large.
    std::vector<std::uint8_t> bytes;
    if (const int error = ReadDescriptor(fd.Get(), kMaxTextFileBytes + 1, bytes); error != 0) CannotRead(fileName, error);
    if (bytes.size() > kMaxTextFileBytes)
        throw EPlatformError("File \"" + fileName + "\" is too large (more than 16 MiB)");
    return {bytes.begin(), bytes.end()};
}

} // namespace

std::string ReadTextFile(const std::string& fileName) { return ReadTextAt(ResolveFileName(fileName), fileName); }

std::vector<std::string> ReadTextLines(const std::string& fileName) { return SplitLines(ReadTextFile(fileName)); }

std::vector<std::string> ReadTextLines(const TFileLookup& files, const std::string& fileName) {
    return SplitLines(ReadTextAt(files.Resolve(fileName), fileName));
}

} // namespace yr
