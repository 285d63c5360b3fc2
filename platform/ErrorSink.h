#pragma once
// Where an error raised in a handler or a tick is shown: a message box in the real game,
// standard error in tests and headless runs.
#include <string>

namespace yr {

class IErrorSink {
public:
    virtual ~IErrorSink() = default;
    virtual void ShowError(const std::string& message) = 0;
};

} // namespace yr
