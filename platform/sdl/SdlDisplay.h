#pragma once
// The real screen: one SDL window that is either full screen at the desktop's own resolution
// (the picture scaled up with sharp pixels, black bars keeping 4:3) or a framed 640 x 480
// window. Switching modes reuses the window.
#include "platform/Display.h"
#include "platform/sdl/SdlHandles.h"

namespace yr::sdl {

class SdlDisplay final : public IDisplayBackend {
public:
    SdlDisplay() = default;
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;
    ~SdlDisplay() override;

    void Initialize(const TDisplayRequest& request) override;
    [[nodiscard]] bool CanDraw() override;
    void Present(const TSurface& surface) override;
    [[nodiscard]] bool HasFocus() const override;
    void HideCursor() override;

    // Renderer events the loop passes on: textures or the whole device lost.
    void HandleEvent(const SDL_Event& event);

    [[nodiscard]] SDL_Window* Window() const { return window_.get(); }
    [[nodiscard]] bool FullScreen() const { return fullScreen_; }
    // The SDL renderer in use ("software", "opengl", ...), empty before Initialize.
    [[nodiscard]] const char* RendererName() const;

private:
    void CreateWindowFor(const TDisplayRequest& request);
    void SwitchMode(const TDisplayRequest& request);
    [[nodiscard]] bool Restore();

    WindowPtr window_;
    RendererPtr renderer_;
    TexturePtr texture_;
    int textureW_ = 0;
    int textureH_ = 0;
    bool fullScreen_ = false;
};

} // namespace yr::sdl
