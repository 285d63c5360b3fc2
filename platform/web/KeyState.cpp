#include "platform/web/KeyState.h"

#include <algorithm>

namespace yr::web {

void TKeyState::Press(std::string_view code, std::uint16_t virtualKey) {
    if (virtualKey == 0) return;
    // A repeat, or the same place meaning something new: the latest meaning holds.
    if (const auto it = held_.find(code); it != held_.end()) {
        it->second = virtualKey;
        return;
    }
    held_.emplace(std::string(code), virtualKey);
}

void TKeyState::Release(std::string_view code) {
    if (const auto it = held_.find(code); it != held_.end()) held_.erase(it);
}

bool TKeyState::IsDown(std::uint32_t virtualKey) const {
    return virtualKey != 0 &&
           std::any_of(held_.begin(), held_.end(), [virtualKey](const auto& entry) { return entry.second == virtualKey; });
}

} // namespace yr::web
