#pragma once
// The real screen: one SDL window that is either full screen at the desktop's own resolution
// (the picture scaled up with sharp pixels, black bars keeping 4:3) or a framed window of the
// form's client size, 640 x 480, times a whole window scale. Switching modes reuses the window.
//
// Switching is slow (the window manager redraws, the screen may change mode), and the game asks
// for a switch on every Alt+Enter, key repeats included. So after start-up Initialize only
// notes the mode asked for, and the window follows once, just before the next frame is drawn:
// a burst of toggles costs one switch, or none when it ends where it started.
#include "platform/Display.h"
#include "platform/sdl/ChangedRows.h"
#include "platform/sdl/SdlHandles.h"
#include "platform/sdl/WindowScale.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace yr::sdl {

class SdlDisplay final : public IDisplayBackend {
public:
    SdlDisplay() = default;
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;
    ~SdlDisplay() override;

    // Raises the mode error at once when full screen cannot hold the picture; any other failure
    // of a later switch comes from the Poll or Present that carries it out.
    void Initialize(const TDisplayRequest& request) override;
    [[nodiscard]] TDisplayState Poll() override { return TDisplayState{.CanDraw = CanDraw(), .HasFocus = HasFocus()}; }
    // Carries out a pending mode switch first, then restores what was lost where it can.
    [[nodiscard]] bool CanDraw();
    void Present(const TSurface& surface) override;
    [[nodiscard]] bool HasFocus() const;
    void HideCursor() override;

    // While frames are held, Present prepares the picture and leaves putting it on screen to
    // ShowHeldFrame: the loop prepares a tick's frame a little ahead of time and shows it on the
    // tick's deadline, so how long a tick takes no longer shifts when its frame appears.
    void HoldFrames(bool hold) { holdFrames_ = hold; }
    [[nodiscard]] bool FrameHeld() const { return frameHeld_; }
    void ShowHeldFrame();
    // When the last frame went on screen, on the message loop's schedule clock; 0 before any.
    [[nodiscard]] std::uint64_t LastShownAt() const { return lastShownAt_; }

    // Events the loop passes on: the window exposed, resized or shown again, textures or the
    // whole device lost.
    void HandleEvent(const SDL_Event& event);

    [[nodiscard]] SDL_Window* Window() const { return window_.get(); }
    // The mode asked for last; the window shows it from the next Poll or Present on.
    [[nodiscard]] bool FullScreen() const { return fullScreen_; }
    // How many times the window has really changed between full screen and windowed.
    [[nodiscard]] std::uint64_t ModeSwitches() const { return modeSwitches_; }

    // The window mode's client size is the form's times `factor` (kMinWindowScale to
    // kMaxWindowScale), or, with kAutoWindowScale, times the largest factor the desktop has
    // room for. From the next time the window mode is set up.
    void SetWindowScale(std::int32_t factor) { windowScale_ = factor; }
    // The factor a window would open with now.
    [[nodiscard]] std::int32_t WindowScale() const;
    // The SDL renderer in use ("software", "opengl", ...), empty before Initialize.
    [[nodiscard]] const char* RendererName() const;
    // Whether the texture the renderer draws the picture through is held now: only while frames
    // go by the renderer, not while they go straight into the window's framebuffer.
    [[nodiscard]] bool HoldsTexture() const { return texture_ != nullptr; }

private:
    void CreateWindowFor(const TDisplayRequest& request);
    void SwitchMode(const TDisplayRequest& request);
    void ApplyPendingMode();
    void Settle();
    // The renderer and the texture the renderer path draws through, made again if missing.
    [[nodiscard]] bool RestoreRenderer();
    [[nodiscard]] bool RestoreTexture();
    // The window's framebuffer, where a picture of w x h can go into it as it is; else null.
    [[nodiscard]] SDL_Surface* DirectTarget(int w, int h) const;
    // At scale 1 in a window on the software renderer, the frame goes into the window's
    // framebuffer itself, and only the rows that changed are converted and handed over.
    // False where the renderer path has to draw it.
    [[nodiscard]] bool PresentDirect(const TSurface& surface);

    WindowPtr window_;
    RendererPtr renderer_;
    TexturePtr texture_;
    int textureW_ = 0;
    int textureH_ = 0;
    bool fullScreen_ = false;
    bool shownFullScreen_ = false;
    std::optional<TDisplayRequest> pending_;
    std::uint64_t modeSwitches_ = 0;
    bool holdFrames_ = false;
    bool frameHeld_ = false;
    std::uint64_t lastShownAt_ = 0;
    ChangedRows changedRows_;
    SDL_Surface* directTarget_ = nullptr; // the framebuffer the kept rows were written to
    bool heldDirect_ = false;             // the last frame went by PresentDirect
    std::vector<SDL_Rect> heldRects_;
    std::int32_t windowScale_ = 1;
};

} // namespace yr::sdl
