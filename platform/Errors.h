#pragma once
// The one error type platform operations raise. Game code never catches it; the frame loop and
// start-up report it the way a message box would.
#include <stdexcept>
#include <string>

namespace yr {

class EPlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace yr
