#pragma once
// Which version of a file or folder is on disk, for caches that keep what they read and must
// notice when it changes underneath them.
#include <cstdint>
#include <optional>
#include <string>

namespace yr {

struct TFileStamp {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t Size = 0;
    std::int64_t ModifiedNs = 0;
    std::int64_t ChangedNs = 0;
    friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};

// The stamp of what stands at `path` (links followed); nothing when it cannot be reached.
[[nodiscard]] std::optional<TFileStamp> StampOf(const std::string& path);

// Now, on the clock the file system stamps changes with, in nanoseconds.
[[nodiscard]] std::int64_t StampClockNs();

// Whether a stamp taken just before a read that began at `readStartNs` can vouch for what was
// read. Changes are stamped with a coarse clock, so a change in the same tick as the read (or a
// later one) may leave the stamp as it was: only a stamp strictly older than the read is proof.
[[nodiscard]] inline bool Settled(const TFileStamp& stamp, std::int64_t readStartNs) {
    return stamp.ModifiedNs < readStartNs && stamp.ChangedNs < readStartNs;
}

} // namespace yr
