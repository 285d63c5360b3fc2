#include "platform/sdl/SdlInput.h"

#include "platform/Surface.h"
#include "platform/sdl/KeyMap.h"
#include "platform/sdl/PointerMapping.h"

namespace yr::sdl {

bool SdlKeyboard::IsKeyDown(std::uint32_t virtualKey) const {
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    for (const SDL_Scancode code : ScancodesFor(virtualKey).Codes) {
        if (code != SDL_SCANCODE_UNKNOWN && code < count && state[code] != 0) return true;
    }
    return false;
}

TPoint SdlPointer::ClientPos() const {
    SDL_Window* window = display_.Window();
    if (window == nullptr) return TPoint{};
    int x = 0;
    int y = 0;
    if (SDL_GetMouseFocus() == window) {
        SDL_GetMouseState(&x, &y);
    } else {
        // SDL stops following the pointer once it leaves the window; ask the system instead.
        int windowX = 0;
        int windowY = 0;
        SDL_GetGlobalMouseState(&x, &y);
        SDL_GetWindowPosition(window, &windowX, &windowY);
        x -= windowX;
        y -= windowY;
    }
    int windowW = 0;
    int windowH = 0;
    SDL_GetWindowSize(window, &windowW, &windowH);
    return WindowToPicture(x, y, windowW, windowH, kScreenWidth, kScreenHeight);
}

} // namespace yr::sdl
