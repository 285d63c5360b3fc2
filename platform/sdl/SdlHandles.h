#pragma once
// Owning handles for the SDL, SDL_ttf and fontconfig objects this layer creates, so every one
// is released exactly once whatever path a function leaves by.
#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <memory>

namespace yr::sdl {

template <auto Release>
struct ReleaseWith {
    template <typename T>
    void operator()(T* handle) const {
        if (handle != nullptr) Release(handle);
    }
};

using WindowPtr = std::unique_ptr<SDL_Window, ReleaseWith<&SDL_DestroyWindow>>;
using RendererPtr = std::unique_ptr<SDL_Renderer, ReleaseWith<&SDL_DestroyRenderer>>;
using TexturePtr = std::unique_ptr<SDL_Texture, ReleaseWith<&SDL_DestroyTexture>>;
using GameControllerPtr = std::unique_ptr<SDL_GameController, ReleaseWith<&SDL_GameControllerClose>>;
using SurfacePtr = std::unique_ptr<SDL_Surface, ReleaseWith<&SDL_FreeSurface>>;
using FontPtr = std::unique_ptr<TTF_Font, ReleaseWith<&TTF_CloseFont>>;
using FcPatternPtr = std::unique_ptr<FcPattern, ReleaseWith<&FcPatternDestroy>>;

} // namespace yr::sdl
