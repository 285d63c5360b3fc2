#pragma once
// Everything the game needs from the browser: the canvas and its picture, the keyboard, the
// pointer, text, errors on the page, and the loop that runs on the page's animation frames.
// Nothing here exposes Emscripten, so the web entry includes this header and stays free of it.
//
// The page must hold the elements named in PageIds.h. Keys reach the game while the canvas has
// the focus (it takes it when clicked), as the desktop's keys reach the game's window.
#include "platform/Display.h"
#include "platform/ErrorSink.h"
#include "platform/FormEvents.h"
#include "platform/Input.h"
#include "platform/Pointer.h"
#include "platform/Surface.h"

#include <cstdint>
#include <memory>

namespace yr::web {

class WebPlatform {
public:
    // Finds the page's elements and listens to its events. Raises EPlatformError when the page
    // lacks one of the elements.
    WebPlatform();
    ~WebPlatform();
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    [[nodiscard]] IDisplayBackend& Display();
    [[nodiscard]] IKeyboard& Keyboard();
    [[nodiscard]] IPointer& Pointer();
    [[nodiscard]] ITextRenderer& Text();
    [[nodiscard]] IErrorSink& Errors();
    // Empties the page's error list.
    void ClearErrors();

    // From now on ticks, key presses and clicks go to `target` (to nothing while it is null);
    // its timer's schedule starts now.
    void SetTarget(ITickTarget* target);
    // Starts running the loop on every animation frame and returns; the page keeps it going.
    void StartLoop();
    // Alt+Enter as the player gives it, from the keyboard or from the page's button.
    void SwitchFullScreen();
    // The page's on-screen pad holds (or lets go of) one of the game's keys, as the keyboard
    // would: it goes through the same held keys, so the game reads it the same way.
    void TouchKey(std::uint16_t virtualKey, bool down);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace yr::web
