#include "platform/sdl/MessageBoxErrorSink.h"

#include "platform/Printable.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace yr::sdl {

MessageBoxErrorSink::MessageBoxErrorSink(ShowBox showBox, CanShowBox canShowBox, WriteLine writeLine)
    : showBox_(std::move(showBox)), canShowBox_(std::move(canShowBox)), writeLine_(std::move(writeLine)) {}

void MessageBoxErrorSink::ShowError(const std::string& raw) {
    const std::string message = Printable(raw);
    const bool firstTime = shown_.insert(message).second;
    if (firstTime && canShowBox_() && showBox_(message)) return;
    writeLine_(message);
}

bool MessageBoxesSuppressed() { return std::getenv("YR_NO_MESSAGE_BOX") != nullptr; }

void WriteToStderr(const std::string& line) {
    std::fprintf(stderr, "yulerunner: %s\n", line.c_str());
    std::fflush(stderr);
}

} // namespace yr::sdl
