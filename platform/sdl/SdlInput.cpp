#include "platform/sdl/SdlInput.h"

#include "platform/Surface.h"
#include "platform/sdl/KeyMap.h"
#include "platform/sdl/PointerMapping.h"

#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace yr::sdl {
namespace {

// The pointer relative to the window's client area while it is outside the window, where SDL
// no longer follows it. SDL's global position on X11 is refreshed only by XInput2 raw motion,
// which not every server delivers (Xvfb driven by XTest does not), so on X11 we ask the server.
SDL_Point PointerOutside(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        ::Window root = 0;
        ::Window child = 0;
        int rootX = 0;
        int rootY = 0;
        int x = 0;
        int y = 0;
        unsigned int buttons = 0;
        if (XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &rootX, &rootY, &x, &y,
                          &buttons) != 0) {
            return SDL_Point{x, y};
        }
    }
#endif
    SDL_Point global{};
    int windowX = 0;
    int windowY = 0;
    SDL_GetGlobalMouseState(&global.x, &global.y);
    SDL_GetWindowPosition(window, &windowX, &windowY);
    return SDL_Point{global.x - windowX, global.y - windowY};
}

} // namespace

bool SdlKeyboard::IsKeyDown(std::uint32_t virtualKey) const {
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    for (const SDL_Scancode code : ScancodesFor(virtualKey).Codes) {
        if (code != SDL_SCANCODE_UNKNOWN && code < count && state[code] != 0) return true;
    }
    return pads_ != nullptr && pads_->HoldsKey(virtualKey);
}

TPoint SdlPointer::ClientPos() const {
    const TPoint mouse = MousePos();
    return pads_ != nullptr ? pads_->Pointer(mouse, SDL_GetTicks64()) : mouse;
}

TPoint SdlPointer::MousePos() const {
    SDL_Window* window = display_.Window();
    if (window == nullptr) return TPoint{};
    SDL_Point at{};
    if (SDL_GetMouseFocus() == window) {
        SDL_GetMouseState(&at.x, &at.y);
    } else {
        at = PointerOutside(window);
    }
    int windowW = 0;
    int windowH = 0;
    SDL_GetWindowSize(window, &windowW, &windowH);
    return WindowToPicture(at.x, at.y, windowW, windowH, kScreenWidth, kScreenHeight);
}

} // namespace yr::sdl
