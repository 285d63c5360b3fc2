#pragma once
// Messages as the page's error list shows them. A message can quote a whole file (a level that
// is really a picture, a replay of one endless line); past a screenful nobody reads on, and the
// browser takes seconds to lay out millions of characters, so the list shows the start only and
// says how much was left out.
#include <cstddef>
#include <string>
#include <string_view>

namespace yr::web {

inline constexpr std::size_t kPageMessageBytes = 600;

// `message` when it has at most `most` bytes; otherwise its start, cut before a UTF-8
// character rather than inside one, and a note of the bytes left out.
[[nodiscard]] std::string PageMessage(std::string_view message, std::size_t most = kPageMessageBytes);

} // namespace yr::web
