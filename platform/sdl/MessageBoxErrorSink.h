#pragma once
// Errors for a person at the screen: the first time a message comes up it opens a message box;
// the same message again goes to standard error, so an error repeated every tick cannot bury
// the game under boxes. Where no box can be shown (no window, or YR_NO_MESSAGE_BOX set because
// nobody is there to answer it) every message goes to standard error.
#include "platform/ErrorSink.h"

#include <cstddef>
#include <functional>
#include <signal.h>
#include <set>
#include <string>

namespace yr::sdl {

class MessageBoxErrorSink final : public IErrorSink {
public:
    // Opens a modal box with the message; false when it could not be shown.
    using ShowBox = std::function<bool(const std::string& message)>;
    // Whether a box may be opened right now.
    using CanShowBox = std::function<bool()>;
    // Writes one line of text where a person running from a terminal sees it.
    using WriteLine = std::function<void(const std::string& line)>;

    MessageBoxErrorSink(ShowBox showBox, CanShowBox canShowBox, WriteLine writeLine);

    void ShowError(const std::string& message) override;

private:
    ShowBox showBox_;
    CanShowBox canShowBox_;
    WriteLine writeLine_;
    std::set<std::string> shown_;
};

// How much of a message a box shows: its lines wrapped to kBoxLineLength characters, and at
// most kBoxLines of them. A message quoting a file could otherwise make a box wider than any
// screen, its button out of reach.
inline constexpr std::size_t kBoxLineLength = 100;
inline constexpr std::size_t kBoxLines = 20;

// `message` as a box shows it; `cut` is set when lines were left out (the sink then writes the
// whole message to standard error as well).
[[nodiscard]] std::string FitForBox(const std::string& message, bool& cut);

// While one lives, SIGTERM and SIGINT end the program at once, as they do everywhere else:
// a box waits for its answer in a helper process, and the signal ends that process too.
class BoxSignalGuard {
public:
    BoxSignalGuard();
    ~BoxSignalGuard();
    BoxSignalGuard(const BoxSignalGuard&) = delete;
    BoxSignalGuard& operator=(const BoxSignalGuard&) = delete;

private:
    struct sigaction savedTerm_ {};
    struct sigaction savedInt_ {};
};

// True when the environment asks for errors on standard error only.
[[nodiscard]] bool MessageBoxesSuppressed();

// Writes "yulerunner: <line>" to standard error.
void WriteToStderr(const std::string& line);

} // namespace yr::sdl
