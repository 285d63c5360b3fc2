#pragma once
// One open file descriptor, closed however the code that opened it ends.
#include <cerrno>
#include <unistd.h>

namespace yr {

class TFileDescriptor {
public:
    explicit TFileDescriptor(int fd) : fd_(fd) {}
    ~TFileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    [[nodiscard]] int Get() const { return fd_; }
    // Closes it now, for a caller that must know the close worked (a write is only done when
    // the close says so); 0, or the errno of the failed close.
    [[nodiscard]] int Close() {
        const int fd = fd_;
        fd_ = -1;
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }

private:
    int fd_;
};

} // namespace yr
