/*
 * Wraps a keyboard so that a key from the settings also counts as its arrow key; other questions
 * pass straight through.
 */
#include "app/ExtraKeys.h"

namespace yr::app {

TExtraKeys::TExtraKeys(const IKeyboard& keyboard, const TSettings& settings) : keyboard_(keyboard) {
    const std::array<std::pair<std::optional<std::uint16_t>, std::uint16_t>, 4> keys{
        {{settings.Up, vk::Up}, {settings.Down, vk::Down}, {settings.Left, vk::Left}, {settings.Right, vk::Right}}};
    // A direction without a setting keeps its zero pair, which IsKeyDown skips.
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i].first) added_[i] = {*keys[i].first, keys[i].second};
}

bool TExtraKeys::IsKeyDown(std::uint32_t virtualKey) const {
    if (keyboard_.IsKeyDown(virtualKey)) return true;
    // The added key is asked of the wrapped keyboard, so added keys do not chain.
    for (const auto& [added, arrow] : added_)
        if (added != 0 && arrow == virtualKey && keyboard_.IsKeyDown(added)) return true;
    return false;
}

} // namespace yr::app
