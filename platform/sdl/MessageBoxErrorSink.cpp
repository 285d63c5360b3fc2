#include "platform/sdl/MessageBoxErrorSink.h"

#include "platform/Printable.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

namespace yr::sdl {

MessageBoxErrorSink::MessageBoxErrorSink(ShowBox showBox, CanShowBox canShowBox, WriteLine writeLine)
    : showBox_(std::move(showBox)), canShowBox_(std::move(canShowBox)), writeLine_(std::move(writeLine)) {}

void MessageBoxErrorSink::ShowError(const std::string& raw) {
    const std::string message = PrintableLines(raw);
    const bool firstTime = shown_.insert(message).second;
    if (firstTime && canShowBox_()) {
        bool cut = false;
        const std::string boxed = FitForBox(message, cut);
        if (showBox_(cut ? boxed + "\n(the whole message is on standard error)" : boxed)) {
            if (cut) writeLine_(message);
            return;
        }
    }
    writeLine_(message);
}

namespace {

bool StartsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U; }

// The byte where a line of at most `most` characters starting at `from` ends: at the last blank
// within it when there is one past its middle, so words stay whole.
std::size_t WrapAt(std::string_view line, std::size_t from, std::size_t most) {
    std::size_t end = from;
    for (std::size_t count = 0; end < line.size(); ++end) {
        if (StartsCharacter(line[end]) && count++ == most) break;
    }
    if (end == line.size()) return end;
    const std::size_t blank = line.rfind(' ', end);
    return blank != std::string_view::npos && blank > from + most / 2 ? blank + 1 : end;
}

} // namespace

std::string FitForBox(const std::string& message, bool& cut) {
    std::vector<std::string_view> lines;
    const std::string_view text(message);
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t br = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, br - start);
        std::size_t from = 0;
        do {
            const std::size_t to = WrapAt(line, from, kBoxLineLength);
            lines.push_back(line.substr(from, to - from));
            from = to;
        } while (from < line.size() && lines.size() <= kBoxLines);
        start = br + 1;
        if (lines.size() > kBoxLines) break;
    }
    cut = lines.size() > kBoxLines;
    if (cut) lines.resize(kBoxLines - 1);
    std::string boxed;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) boxed += '\n';
        boxed.append(lines[i]);
    }
    if (cut) boxed += "\n...";
    return boxed;
}

namespace {

// Written before the handlers go in, read by them: where the kernel lists the processes the
// box's thread started.
char gChildrenList[64];

void EndAtOnce(int signal) {
    // Only calls that are safe in a handler: the box's helper goes first, then the program, by
    // the signal itself so whoever waits for it sees why it ended.
    const int fd = ::open(gChildrenList, O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        char list[256];
        const ssize_t got = ::read(fd, list, sizeof list);
        ::close(fd);
        pid_t pid = 0;
        for (ssize_t i = 0; i <= got; ++i) {
            if (i < got && list[i] >= '0' && list[i] <= '9') {
                pid = pid * 10 + (list[i] - '0');
            } else {
                if (pid > 0) ::kill(pid, SIGKILL);
                pid = 0;
            }
        }
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace

BoxSignalGuard::BoxSignalGuard() {
    std::snprintf(gChildrenList, sizeof gChildrenList, "/proc/self/task/%ld/children", static_cast<long>(::gettid()));
    struct sigaction action {};
    action.sa_handler = EndAtOnce;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, &savedTerm_);
    ::sigaction(SIGINT, &action, &savedInt_);
}

BoxSignalGuard::~BoxSignalGuard() {
    ::sigaction(SIGTERM, &savedTerm_, nullptr);
    ::sigaction(SIGINT, &savedInt_, nullptr);
}

bool MessageBoxesSuppressed() { return std::getenv("YR_NO_MESSAGE_BOX") != nullptr; }

void WriteToStderr(const std::string& line) {
    std::fprintf(stderr, "yulerunner: %s\n", line.c_str());
    std::fflush(stderr);
}

} // namespace yr::sdl
