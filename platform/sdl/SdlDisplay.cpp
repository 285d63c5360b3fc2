#include "platform/sdl/SdlDisplay.h"

#include "platform/Errors.h"
#include "platform/sdl/FrameLog.h"
#include "platform/sdl/Sleep.h"
#include "platform/sdl/PixelConvert.h"
#include "platform/sdl/PointerMapping.h"
#include "platform/sdl/RendererChoice.h"
#include "platform/sdl/WindowScale.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

namespace yr::sdl {
namespace {

[[noreturn]] void ThrowModeError(const TDisplayRequest& request) {
    throw EPlatformError("Display mode cannot be changed (" + std::to_string(request.Width) + "x" +
                         std::to_string(request.Height) + " " + std::to_string(request.BitCount) + "bit)");
}

// Full screen keeps the desktop's own mode, so the question is only whether that mode can hold
// the picture: at least its size and at least its colour depth.
bool DesktopHolds(SDL_Window* window, const TDisplayRequest& request) {
    const int index = window != nullptr ? SDL_GetWindowDisplayIndex(window) : 0;
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(index < 0 ? 0 : index, &desktop) != 0) return false;
    return desktop.w >= request.Width && desktop.h >= request.Height &&
           static_cast<int>(SDL_BITSPERPIXEL(desktop.format)) >= request.BitCount;
}

} // namespace

SdlDisplay::~SdlDisplay() = default;

void SdlDisplay::Initialize(const TDisplayRequest& request) {
    if (request.FullScreen && !DesktopHolds(window_.get(), request)) ThrowModeError(request);
    fullScreen_ = request.FullScreen;
    if (window_) {
        pending_ = request;
        return;
    }
    CreateWindowFor(request);
    shownFullScreen_ = request.FullScreen;
    Settle();
}

std::int32_t SdlDisplay::WindowScale() const {
    if (windowScale_ != kAutoWindowScale) return std::clamp(windowScale_, kMinWindowScale, kMaxWindowScale);
    const int index = window_ ? SDL_GetWindowDisplayIndex(window_.get()) : 0;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(index < 0 ? 0 : index, &usable) != 0) return kMinWindowScale;
    return AutoWindowScale(usable.w, usable.h, kScreenWidth, kScreenHeight);
}

void SdlDisplay::CreateWindowFor(const TDisplayRequest& request) {
    const Uint32 mode = request.FullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    const int position = request.Form.Position == TPosition::poScreenCenter ? SDL_WINDOWPOS_CENTERED
                                                                           : SDL_WINDOWPOS_UNDEFINED;
    const std::int32_t scale = WindowScale();
    WindowPtr window{SDL_CreateWindow(request.Form.Caption.c_str(), position, position,
                                      request.Form.ClientWidth * scale, request.Form.ClientHeight * scale, mode)};
    if (!window) ThrowModeError(request);
    RendererPtr renderer = CreatePictureRenderer(*window);
    if (!renderer) ThrowModeError(request);
    window_ = std::move(window);
    renderer_ = std::move(renderer);
    // The game reads keys, not text; without this some systems open an input method.
    SDL_StopTextInput();
}

void SdlDisplay::ApplyPendingMode() {
    if (!pending_ || !window_) return;
    const TDisplayRequest request = std::move(*pending_);
    pending_.reset();
    SDL_SetWindowTitle(window_.get(), request.Form.Caption.c_str());
    if (request.FullScreen != shownFullScreen_) {
        ++modeSwitches_;
        SwitchMode(request);
        shownFullScreen_ = request.FullScreen;
    }
    Settle();
}

void SdlDisplay::Settle() {
    // Keeping the pointer on the game's screen matters only when that screen is all there is.
    // SDL drops the grab by itself while the window has no focus and takes it again on return.
    SDL_SetWindowMouseGrab(window_.get(), shownFullScreen_ ? SDL_TRUE : SDL_FALSE);
    SDL_RaiseWindow(window_.get());
}

void SdlDisplay::SwitchMode(const TDisplayRequest& request) {
    SDL_Window* window = window_.get();
    if (request.FullScreen) {
        if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) ThrowModeError(request);
        return;
    }
    if (SDL_SetWindowFullscreen(window, 0) != 0) ThrowModeError(request);
    // SDL 2.26 leaves the window at the full-screen size unless the size is set again after
    // leaving full screen.
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowResizable(window, SDL_FALSE);
    const std::int32_t scale = WindowScale();
    SDL_SetWindowSize(window, request.Form.ClientWidth * scale, request.Form.ClientHeight * scale);
    if (request.Form.Position == TPosition::poScreenCenter) {
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
}

bool SdlDisplay::RestoreRenderer() {
    if (!window_) return false;
    if (!renderer_) renderer_ = CreatePictureRenderer(*window_);
    return renderer_ != nullptr;
}

bool SdlDisplay::RestoreTexture() {
    if (texture_) return true;
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                     textureW_ > 0 ? textureW_ : kScreenWidth,
                                     textureH_ > 0 ? textureH_ : kScreenHeight));
    if (!texture_) return false;
    // Sharp pixels at any scale.
    SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
    return true;
}

bool SdlDisplay::CanDraw() {
    if (!window_) return false;
    ApplyPendingMode();
    // A hidden or minimised window shows nothing; the game waits rather than drawing blind.
    if ((SDL_GetWindowFlags(window_.get()) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0) return false;
    if (!RestoreRenderer()) return false;
    // A picture that goes straight into the window's framebuffer needs no texture, and one left
    // from frames the renderer drew (full screen, say) would only be kept for nothing.
    if (DirectTarget(textureW_ > 0 ? textureW_ : kScreenWidth, textureH_ > 0 ? textureH_ : kScreenHeight) != nullptr) {
        texture_.reset();
        return true;
    }
    return RestoreTexture();
}

void SdlDisplay::Present(const TSurface& surface) {
    ApplyPendingMode();
    if (PresentDirect(surface)) return;
    // Whatever the renderer draws, the rows kept no longer say what the window shows.
    changedRows_.Forget();
    if (textureW_ != surface.Width() || textureH_ != surface.Height()) {
        texture_.reset();
        textureW_ = surface.Width();
        textureH_ = surface.Height();
    }
    if (!RestoreRenderer() || !RestoreTexture()) return;

    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_.get(), nullptr, &pixels, &pitch) != 0) return;
    for (std::int32_t row = 0; row < surface.Height(); ++row) {
        auto* target = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) +
                                                        static_cast<std::ptrdiff_t>(row) * pitch);
        Rgb565ToXrgb8888(surface.Row(row), target, static_cast<std::size_t>(surface.Width()));
    }
    SDL_UnlockTexture(texture_.get());

    int outputW = 0;
    int outputH = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &outputW, &outputH);
    const TViewport v = FitPicture(outputW, outputH, surface.Width(), surface.Height());
    const SDL_Rect target{v.X, v.Y, v.W, v.H};
    // The bars beside a picture that does not fill the output are black; a picture that fills
    // it covers everything, and clearing first would only cost a pass over the frame.
    if (v.X > 0 || v.Y > 0 || v.W < outputW || v.H < outputH) {
        SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
        SDL_RenderClear(renderer_.get());
    }
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &target);
    frameHeld_ = true;
    heldDirect_ = false;
    if (!holdFrames_) {
        ShowHeldFrame();
        return;
    }
    // Carry out the drawing now, so all that is left for the deadline is handing the finished
    // picture to the display.
    SDL_RenderFlush(renderer_.get());
}

SDL_Surface* SdlDisplay::DirectTarget(int w, int h) const {
    // Only where the software renderer would copy the picture into the window's framebuffer
    // pixel for pixel: a window (not full screen) at scale 1 on a framebuffer of 32-bit pixels.
    if (!window_ || !renderer_ || shownFullScreen_ || std::strcmp(RendererName(), "software") != 0) return nullptr;
    int windowW = 0;
    int windowH = 0;
    SDL_GetWindowSize(window_.get(), &windowW, &windowH);
    if (windowW != w || windowH != h) return nullptr;
    SDL_Surface* target = SDL_GetWindowSurface(window_.get());
    if (target == nullptr || target->w != w || target->h != h || SDL_MUSTLOCK(target) ||
        (target->format->format != SDL_PIXELFORMAT_RGB888 && target->format->format != SDL_PIXELFORMAT_ARGB8888))
        return nullptr;
    return target;
}

bool SdlDisplay::PresentDirect(const TSurface& surface) {
    SDL_Surface* target = DirectTarget(surface.Width(), surface.Height());
    if (target == nullptr) return false;
    const int w = surface.Width();
    texture_.reset(); // not read on this path
    if (target != directTarget_) {
        changedRows_.Forget();
        directTarget_ = target;
    }
    const std::vector<TRowBand>& bands = changedRows_.Take(surface, [&](std::int32_t y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target->pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * target->pitch);
        Rgb565ToXrgb8888(surface.Row(y), row, static_cast<std::size_t>(w));
    });
    // A second picture before the held one went up (the shell drawing over a tick's frame)
    // adds its rows to those still to show: the first one's rows are in the framebuffer too.
    if (!(frameHeld_ && heldDirect_)) heldRects_.clear();
    for (const TRowBand& band : bands) heldRects_.push_back(SDL_Rect{0, band.Top, w, band.Height});
    frameHeld_ = true;
    heldDirect_ = true;
    if (!holdFrames_) ShowHeldFrame();
    return true;
}

void SdlDisplay::ShowHeldFrame() {
    if (!frameHeld_) return;
    frameHeld_ = false;
    if (heldDirect_) {
        // A frame the same as the one on screen is on screen already.
        if (!heldRects_.empty() &&
            SDL_UpdateWindowSurfaceRects(window_.get(), heldRects_.data(), static_cast<int>(heldRects_.size())) != 0)
            changedRows_.Forget();
    } else {
        if (!renderer_) return;
        SDL_RenderPresent(renderer_.get());
    }
    lastShownAt_ = ScheduleNow();
    FrameLog::FrameShown();
}

bool SdlDisplay::HasFocus() const {
    return window_ && (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void SdlDisplay::HideCursor() { SDL_ShowCursor(SDL_DISABLE); }

void SdlDisplay::HandleEvent(const SDL_Event& event) {
    if (event.type == SDL_WINDOWEVENT) {
        switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
            // The server lost what the window showed; the framebuffer still holds the last
            // frame, so it goes back at once, even while the game is paused.
            if (heldDirect_ && !frameHeld_ && directTarget_ != nullptr &&
                SDL_GetWindowSurface(window_.get()) == directTarget_ && SDL_UpdateWindowSurface(window_.get()) == 0)
                return;
            changedRows_.Forget();
            return;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            changedRows_.Forget();
            return;
        default:
            return;
        }
    }
    if (event.type == SDL_RENDER_TARGETS_RESET) {
        texture_.reset();
    } else if (event.type == SDL_RENDER_DEVICE_RESET) {
        // Everything the old device held is gone, the renderer included; CanDraw builds anew.
        texture_.reset();
        renderer_.reset();
    }
}

const char* SdlDisplay::RendererName() const {
    SDL_RendererInfo info{};
    if (!renderer_ || SDL_GetRendererInfo(renderer_.get(), &info) != 0) return "";
    return info.name;
}

} // namespace yr::sdl
