#pragma once
// The server's log: one line a message on standard error, whole lines even when threads write
// at once. Text from outside (names, a verifier's messages) is escaped before it gets here.
#include <string_view>

namespace yr::server {

void Log(std::string_view line);

} // namespace yr::server
