/*
 * Picks the renderer in two steps: the accelerated one is tried only where a GPU seems present,
 * and if creating it fails, control falls through to the software one.
 */
#include "platform/sdl/RendererChoice.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace yr::sdl {

bool GpuLikelyPresent() {
    // Only the exact value "0" leaves software GL unforced; "false" or an empty value counts as
    // forced.
    if (const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE"); forced != nullptr && std::strcmp(forced, "0") != 0) {
        return false;
    }
    std::error_code error;
    // With the error code passed, a missing directory gives an empty loop instead of an exception,
    // so the answer is false.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        // "renderD128" counts, "card0" does not.
        if (entry.path().filename().string().starts_with("renderD")) return true;
    }
    return false;
}

RendererPtr CreatePictureRenderer(SDL_Window& window) {
    if (GpuLikelyPresent()) {
        RendererPtr accelerated{SDL_CreateRenderer(&window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)};
        if (accelerated) return accelerated;
    }
    // Default priority: an SDL_FRAMEBUFFER_ACCELERATION set in the environment wins.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    return RendererPtr{SDL_CreateRenderer(&window, -1, SDL_RENDERER_SOFTWARE)};
}

} // namespace yr::sdl
