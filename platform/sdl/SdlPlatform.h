#pragma once
// Everything the game needs from the desktop, on SDL2: the window and its picture, the keyboard,
// the pointer, text, error boxes and the message loop. Nothing here exposes SDL, so the game's
// own files include this header and stay free of it.
#include "platform/Display.h"
#include "platform/ErrorSink.h"
#include "platform/FormEvents.h"
#include "platform/Input.h"
#include "platform/Pointer.h"
#include "platform/Surface.h"
#include "platform/sdl/TtfTextRenderer.h"

#include <cstdint>
#include <memory>

namespace yr::sdl {

class SdlPlatform {
public:
    // Starts SDL video. Raises EPlatformError "no display available: ..." when there is no
    // display to open a window on.
    SdlPlatform();
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    [[nodiscard]] IDisplayBackend& Display();
    [[nodiscard]] IKeyboard& Keyboard();
    [[nodiscard]] IPointer& Pointer();
    [[nodiscard]] ITextRenderer& Text();
    [[nodiscard]] IErrorSink& Errors();

    // The window mode's size: the picture times `factor`, 1 to 8, or 0 for the largest factor
    // the desktop has room for. The game's own settings stay 640 x 480.
    void SetWindowScale(std::int32_t factor);

    // The message loop driving `game`, until the window is closed; returns the process exit
    // code (0).
    int Run(ITickTarget& game);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace yr::sdl
