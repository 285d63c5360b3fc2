#include "server/Log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace yr::server {

void Log(std::string_view line) {
    static std::mutex mutex;
    std::string text = "yulerunner-server: ";
    text += line;
    text += '\n';
    const std::lock_guard lock(mutex);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

} // namespace yr::server
