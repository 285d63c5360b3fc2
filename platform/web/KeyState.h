#pragma once
// The keys held down, from the page's key events. A key is remembered by where it sits (the
// event's `code`) with the virtual key it meant when it went down, and released by place: the
// key-up of a key still counts if Shift, Num Lock or the layout changed what it means in between.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace yr::web {

class TKeyState {
public:
    void Press(std::string_view code, std::uint16_t virtualKey);
    void Release(std::string_view code);
    // The page lost the focus: its key-ups will go elsewhere, so nothing counts as held.
    void ReleaseAll() { held_.clear(); }
    [[nodiscard]] bool IsDown(std::uint32_t virtualKey) const;
    [[nodiscard]] bool Empty() const { return held_.empty(); }

private:
    std::map<std::string, std::uint16_t, std::less<>> held_;
};

} // namespace yr::web
