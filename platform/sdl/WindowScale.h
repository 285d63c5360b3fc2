#pragma once
// How large the game's window is: the picture times a whole factor, so every picture pixel
// becomes a square of screen pixels and the picture stays sharp. The game itself always draws
// 640 x 480; only the window that shows it grows.
#include <cstdint>

namespace yr::sdl {

inline constexpr std::int32_t kMinWindowScale = 1;
inline constexpr std::int32_t kMaxWindowScale = 8;
// Asks for the factor to be chosen from the desktop the window opens on.
inline constexpr std::int32_t kAutoWindowScale = 0;

// The largest factor from 1 to kMaxWindowScale whose window leaves a margin on the desktop's
// usable area (the screen less its panels): the client area fits within 85 % of it both ways.
// A desktop too small even for that gets 1.
[[nodiscard]] std::int32_t AutoWindowScale(std::int32_t usableW, std::int32_t usableH, std::int32_t pictureW,
                                           std::int32_t pictureH);

} // namespace yr::sdl
