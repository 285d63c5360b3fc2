#include "platform/FileBytes.h"

#include "platform/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace yr {

int ReadDescriptor(int fd, std::size_t limit, std::vector<std::uint8_t>& bytes) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
    // Pipes and devices have no size to trust, so every kind of file is read to its end.
    std::uint8_t buffer[65536];
    while (bytes.size() < limit) {
        const std::size_t want = std::min(sizeof buffer, limit - bytes.size());
        const ssize_t got = ::read(fd, buffer, want);
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (got == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return 0;
}

TFileRead ReadFileBytes(const std::string& path, std::size_t limit) {
    TFileRead read;
    // Opened without blocking, so a pipe with no writer does not hold the open until one comes.
    const TFileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0) {
        read.Error = errno;
        return read;
    }
    read.Opened = true;
    read.Error = ReadDescriptor(fd.Get(), limit, read.Bytes);
    return read;
}

TFileWrite WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
    TFileWrite write;
    TFileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.Get() < 0) {
        write.Error = errno;
        return write;
    }
    write.Created = true;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd.Get(), bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            write.Error = errno;
            return write;
        }
        done += static_cast<std::size_t>(put);
    }
    write.Error = fd.Close();
    return write;
}

} // namespace yr
