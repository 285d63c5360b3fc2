#pragma once
// Which SDL renderer presents the picture.
//
// With a real GPU the accelerated renderer is best: the scaled copy is free and the present
// waits for the vertical blank. Without one, SDL's "accelerated" renderer is OpenGL running on
// the CPU (llvmpipe), and SDL would even route its plain window framebuffer through it. So when
// the machine shows no GPU we ask for the software renderer, which draws into the window's
// framebuffer, and tell SDL to keep that framebuffer on plain X11 shared memory.
//
// Measured with the game running under Xvfb on a machine with no GPU (release build, 40 frames
// a second): full screen at 1024 x 768, 6% of a core and 22 MB resident, against 23% and
// 113 MB through OpenGL; in the 640 x 480 window, 4% against 14%. An idle loop costs nothing.
//
// The test for a GPU is cheap and never creates a GL context: a DRM render node must exist and
// software GL must not be forced. SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION in the
// environment still override the choice, for measuring either path on any machine.
#include "platform/sdl/SdlHandles.h"

namespace yr::sdl {

[[nodiscard]] bool GpuLikelyPresent();

// A renderer for the window; an empty pointer (with SDL_GetError set) when none works.
[[nodiscard]] RendererPtr CreatePictureRenderer(SDL_Window& window);

} // namespace yr::sdl
