#pragma once
// Whether the video driver SDL started puts a picture on a screen.
//
// When no X or Wayland display can be reached, SDL does not fail: it falls back to drivers that
// draw into memory ("offscreen", "dummy"), and the game would run unseen until killed. So only a
// driver that shows windows counts as a display: X11, Wayland, or the console's KMS/DRM, which
// SDL starts only when it could open the screen. A driver named in SDL_VIDEODRIVER always counts:
// whoever names one means it, as the tests do with "dummy".
#include <string_view>

namespace yr::sdl {

// `driver` is the driver in use, `requested` the value of SDL_VIDEODRIVER (a comma-separated
// list, empty when unset).
[[nodiscard]] bool DriverShowsPicture(std::string_view driver, std::string_view requested);

} // namespace yr::sdl
