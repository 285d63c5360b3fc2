#include "platform/FileStamp.h"

#include <sys/stat.h>
#include <time.h>

namespace yr {

namespace {

std::int64_t Nanoseconds(const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + static_cast<std::int64_t>(t.tv_nsec);
}

} // namespace

std::optional<TFileStamp> StampOf(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
    return TFileStamp{.Device = static_cast<std::uint64_t>(st.st_dev),
                      .Inode = static_cast<std::uint64_t>(st.st_ino),
                      .Size = static_cast<std::int64_t>(st.st_size),
                      .ModifiedNs = Nanoseconds(st.st_mtim),
                      .ChangedNs = Nanoseconds(st.st_ctim)};
}

std::int64_t StampClockNs() {
    timespec now{};
    // Linux stamps files from its coarse clock; where there is none (the browser's file system)
    // the plain real-time clock is the one.
#ifdef CLOCK_REALTIME_COARSE
    if (::clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0) return Nanoseconds(now);
#endif
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

} // namespace yr
