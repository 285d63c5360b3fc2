/*
 * Runs one program with its three standard streams on pipes and collects what it prints. RunChild
 * makes the pipes, spawns the child, then feeds and drains it in one poll loop, so neither side
 * can block the other on a full pipe. When both outputs are closed it waits for the exit, and at
 * the deadline it kills the child. TFd and TProcess own the descriptors and the process, so early
 * returns clean up too.
 */
#include "server/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace yr::server {

namespace {

using TClock = std::chrono::steady_clock;

// Sole owner of a descriptor, with -1 for none. A move leaves -1 behind, so a descriptor is closed
// once.
class TFd {
public:
    TFd() = default;
    explicit TFd(int fd) : fd_(fd) {}
    TFd(TFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    TFd& operator=(TFd&& other) noexcept {
        // Without this test a self-move would close the descriptor it is meant to keep.
        if (this != &other) {
            Close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    ~TFd() { Close(); }
    [[nodiscard]] int Get() const { return fd_; }
    [[nodiscard]] bool Open() const { return fd_ >= 0; }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        // Forgetting the number makes a second Close harmless; by then the system may have given
        // the same number to another file.
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

struct TPipe {
    TFd Read;
    TFd Write;
};

std::optional<TPipe> MakePipe() {
    int fds[2];
    // Close-on-exec on both ends: another thread's child must never inherit them, or our reads
    // would wait for its end too. The child's own ends are dup2()ed, which clears the flag.
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    return TPipe{TFd(fds[0]), TFd(fds[1])};
}

// A started child, killed and reaped by the destructor when it was not reaped before.
class TProcess {
public:
    explicit TProcess(pid_t pid) : pid_(pid) {}
    TProcess(const TProcess&) = delete;
    TProcess& operator=(const TProcess&) = delete;
    ~TProcess() {
        // pid_ is -1 once the child is reaped, and kill(-1) would signal every process we may
        // signal, so the test is essential.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
        }
    }
    // The status when it has ended; none while it runs.
    std::optional<int> Poll() {
        int status = 0;
        // WNOHANG makes waitpid return 0 at once while the child runs. An error also reads as "not
        // ended", which leaves the deadline to the caller.
        const pid_t got = ::waitpid(pid_, &status, WNOHANG);
        if (got != pid_) return std::nullopt;
        // Once reaped, the pid can be given to another process, so it must not be signalled again.
        pid_ = -1;
        return status;
    }
    // Call it only while the child is unreaped, since pid_ is not tested here. RunChild returns as
    // soon as Poll has given a status, which keeps to this.
    int KillAndWait() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_;
};

void IgnoreSigpipe() {
    // A child that dies before it has read its input would otherwise kill us with our next write.
    static std::once_flag once;
    // This holds for the whole process, not just this thread. A write to a closed pipe then fails
    // with EPIPE, which RunChild handles by closing the input.
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

// The child starts with no signal blocked and SIGPIPE at its default, whatever this process
// blocks and ignores for itself (its stop signals are taken by one thread, SIGPIPE ignored).
class TSpawnAttributes {
public:
    TSpawnAttributes() {
        posix_spawnattr_init(&attributes_);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes_, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes_, &defaults);
        // Without these flags posix_spawn ignores the mask and the defaults set above.
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~TSpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
    TSpawnAttributes(const TSpawnAttributes&) = delete;
    TSpawnAttributes& operator=(const TSpawnAttributes&) = delete;
    const posix_spawnattr_t* Get() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

class TSpawnActions {
public:
    TSpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~TSpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    TSpawnActions(const TSpawnActions&) = delete;
    TSpawnActions& operator=(const TSpawnActions&) = delete;
    posix_spawn_file_actions_t* Get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

// Reads what is there into `into`, keeping at most `max`; false at the end of the stream.
bool Drain(TFd& fd, std::string& into, std::size_t max, bool& cut) {
    char buffer[16384];
    const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    // An interrupted or empty read keeps the stream open; any other error is treated as its end.
    if (n < 0) return errno == EINTR || errno == EAGAIN;
    if (n == 0) return false;
    // The test keeps the unsigned subtraction from wrapping. With max 65536 and 60000 bytes held,
    // a read of 16384 keeps 5536 and sets cut. Later bytes are still read, so the child does not
    // stall on a full pipe.
    const std::size_t room = max > into.size() ? max - into.size() : 0;
    const std::size_t keep = std::min(room, static_cast<std::size_t>(n));
    into.append(buffer, keep);
    if (keep < static_cast<std::size_t>(n)) cut = true;
    return true;
}

// Decodes a waitpid status: exit(3) gives Exited with ExitStatus 3, while death by a signal sets
// only Signal.
void Describe(int status, TChildResult& result) {
    if (WIFEXITED(status)) {
        result.Exited = true;
        result.ExitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.Signal = WTERMSIG(status);
    }
}

} // namespace

TChildResult RunChild(const TChildRun& run) {
    IgnoreSigpipe();
    TChildResult result;
    std::optional<TPipe> in = MakePipe();
    std::optional<TPipe> out = MakePipe();
    std::optional<TPipe> err = MakePipe();
    if (!in || !out || !err) {
        result.Error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return result;
    }
    TSpawnActions actions;
    posix_spawn_file_actions_adddup2(actions.Get(), in->Read.Get(), 0);
    posix_spawn_file_actions_adddup2(actions.Get(), out->Write.Get(), 1);
    posix_spawn_file_actions_adddup2(actions.Get(), err->Write.Get(), 2);
    std::vector<char*> argv;
    // The pointers lead into run.Argv, which outlives the call. The cast only satisfies the
    // signature; posix_spawn does not write to the strings.
    for (const std::string& arg : run.Argv) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const TSpawnAttributes attributes;
    pid_t pid = -1;
    // posix_spawn returns its error number instead of setting errno, hence strerror(rc) below. It
    // takes argv[0] as a path and does not search PATH.
    const int rc = ::posix_spawn(&pid, argv[0], actions.Get(), attributes.Get(), argv.data(), environ);
    if (rc != 0) {
        result.Error = "cannot start " + run.Argv[0] + ": " + std::strerror(rc);
        return result;
    }
    result.Started = true;
    TProcess process(pid);
    // The child has its own copies of these ends. If we kept the write ends open, our reads would
    // never see the end of the stream and each run would last until its deadline.
    in->Read.Close();
    out->Write.Close();
    err->Write.Close();
    (void)::fcntl(in->Write.Get(), F_SETFL, O_NONBLOCK);

    const TClock::time_point deadline = TClock::now() + run.Deadline;
    std::size_t written = 0;
    // With nothing to send, the child sees end of file on its input at once.
    if (run.Input.empty()) in->Write.Close();
    bool errCut = false;
    // The input is left out of the condition: a child may close its outputs without reading
    // everything it was sent.
    while (out->Read.Open() || err->Read.Open()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
        // The cast drops fractions, so less than one millisecond left counts as the deadline.
        if (left <= 0) {
            result.TimedOut = true;
            break;
        }
        pollfd fds[3];
        nfds_t n = 0;
        TFd* which[3];
        for (TFd* fd : {&out->Read, &err->Read}) {
            if (!fd->Open()) continue;
            fds[n] = pollfd{.fd = fd->Get(), .events = POLLIN, .revents = 0};
            // which[i] tells whose descriptor fds[i] is, as the positions shift when a stream has
            // closed.
            which[n++] = fd;
        }
        if (in->Write.Open()) {
            fds[n] = pollfd{.fd = in->Write.Get(), .events = POLLOUT, .revents = 0};
            which[n++] = &in->Write;
        }
        // Waits a second at most, then the loop checks the deadline again; the cap also keeps the
        // value within int.
        const int ready = ::poll(fds, n, static_cast<int>(std::min<long long>(left, 1000)));
        if (ready < 0 && errno != EINTR) break;
        for (nfds_t i = 0; i < n && ready > 0; ++i) {
            // revents can also hold POLLHUP or POLLERR, which were not asked for. They go on to
            // the read or write, whose result shows the end or the error.
            if (fds[i].revents == 0) continue;
            if (which[i] == &in->Write) {
                // The pipe is non-blocking and may take only part of the input; written remembers
                // where the next write starts.
                const ssize_t w = ::write(in->Write.Get(), run.Input.data() + written, run.Input.size() - written);
                if (w > 0) written += static_cast<std::size_t>(w);
                if ((w < 0 && errno != EAGAIN && errno != EINTR) || written == run.Input.size()) in->Write.Close();
            } else if (which[i] == &out->Read) {
                if (!Drain(out->Read, result.Out, run.MaxOutput, result.OutCut)) out->Read.Close();
            } else if (!Drain(err->Read, result.Err, run.MaxOutput, errCut)) {
                err->Read.Close();
            }
        }
    }
    in->Write.Close();
    // Its output is closed; it may still be on its way out, or hold on with the streams closed.
    while (!result.TimedOut) {
        if (const std::optional<int> status = process.Poll()) {
            Describe(*status, result);
            return result;
        }
        if (TClock::now() >= deadline) {
            result.TimedOut = true;
            break;
        }
        // waitpid has no timeout, so the exit is polled in short sleeps.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Reached only on a timeout. A child that ended just before the kill still reports its own
    // status, so TimedOut and Exited can both be set.
    Describe(process.KillAndWait(), result);
    return result;
}

} // namespace yr::server
