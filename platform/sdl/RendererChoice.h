#pragma once
// Which SDL renderer presents the picture.
//
// With a real GPU the accelerated renderer is best: the scaled copy is free and the present
// waits for the vertical blank. Without one, SDL's "accelerated" renderer is OpenGL running on
// the CPU (llvmpipe), and SDL would even route its plain window framebuffer through it. Measured
// on a machine with no GPU, that path cost about six times the CPU of the plain X11
// shared-memory framebuffer, plus ~90 MB and ~200 ms at start-up. So when the machine shows no
// GPU we ask for the software renderer and tell SDL to keep its window framebuffer off OpenGL.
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
