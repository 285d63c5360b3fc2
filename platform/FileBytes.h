#pragma once
// Whole files as bytes, read and written with the system's own calls. The C++ file streams
// would do the same job, but they bring the library's locales with them, about a fifth of the
// page's module, which the browser would download before the first frame for nothing.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace yr {

struct TFileRead {
    std::vector<std::uint8_t> Bytes;
    bool Opened = false;
    // The errno of the open or the read that failed; 0 when the bytes are all there.
    int Error = 0;
    [[nodiscard]] bool Ok() const { return Opened && Error == 0; }
};

// The first `limit` bytes of the file at `path`, or all of it when it is shorter. A named pipe
// with no writer reads as empty instead of waiting for one.
[[nodiscard]] TFileRead ReadFileBytes(const std::string& path,
                                      std::size_t limit = std::numeric_limits<std::size_t>::max());

// Reads the open descriptor `fd` to its end, or until `bytes` holds `limit` bytes; 0, or the
// errno of what failed. A descriptor opened without blocking, so that opening a pipe did not wait
// for a writer, blocks again for the reads.
[[nodiscard]] int ReadDescriptor(int fd, std::size_t limit, std::vector<std::uint8_t>& bytes);

struct TFileWrite {
    bool Created = false;
    // The errno of the open, a write or the close that failed; 0 when every byte was written.
    int Error = 0;
    [[nodiscard]] bool Ok() const { return Created && Error == 0; }
};

// The file at `path` made anew with `bytes` (mode 0666 less the umask, as the streams make it).
[[nodiscard]] TFileWrite WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes);

} // namespace yr
