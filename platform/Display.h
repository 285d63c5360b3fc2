#pragma once
// The display component: a 640 x 480 drawing surface shown full screen or in a window. The
// screen itself sits behind IDisplayBackend, so the game runs the same against a real window
// or against a backend that only keeps the pixels.
#include "platform/Surface.h"

#include <cstdint>
#include <memory>
#include <string>

namespace yr {

enum class TBorderStyle { bsNone, bsDialog };
enum class TPosition { poDesigned, poScreenCenter };

// The form's window settings that matter to the screen.
struct TFormSettings {
    TBorderStyle BorderStyle = TBorderStyle::bsNone;
    std::string Caption = "Yulerunner 2006";
    std::int32_t ClientWidth = kScreenWidth;
    std::int32_t ClientHeight = kScreenHeight;
    TPosition Position = TPosition::poScreenCenter;
};

// What the screen is like at the start of a beat, as the game's runner reads it.
struct TDisplayState {
    bool CanDraw = false;  // the screen can be drawn to (not hidden, minimised or lost)
    bool HasFocus = false; // the game's window has the keyboard focus
};

struct TDisplayRequest {
    bool FullScreen = true;
    std::int32_t Width = kScreenWidth;
    std::int32_t Height = kScreenHeight;
    std::int32_t BitCount = 16;
    TFormSettings Form;
};

class IDisplayBackend {
public:
    virtual ~IDisplayBackend() = default;
    // Brings the screen up in the requested mode, ending the one in use. Raises EPlatformError
    // "Display mode cannot be changed (640x480 16bit)" when the mode cannot be had.
    virtual void Initialize(const TDisplayRequest& request) = 0;
    // Brings the screen up to date (a mode asked for, what was lost restored where it can) and
    // says what it is like now. The game's runner asks once a beat; nothing else asks.
    [[nodiscard]] virtual TDisplayState Poll() = 0;
    // Shows the surface (waiting for the vertical blank where the system allows).
    virtual void Present(const TSurface& surface) = 0;
    // Hides the system pointer over the game.
    virtual void HideCursor() = 0;
};

enum class TDXDrawOption { doFullScreen };

class TDXDraw {
public:
    TDXDraw(IDisplayBackend& backend, ITextRenderer* text) : backend_(backend), text_(text) {}

    bool FullScreen = true; // the doFullScreen option; a change takes effect at Initialize
    std::int32_t DisplayWidth = kScreenWidth;
    std::int32_t DisplayHeight = kScreenHeight;
    std::int32_t DisplayBitCount = 16;

    // Ends the display in use and brings it up again; the surface and its canvas state are new.
    void Initialize(const TFormSettings& form);
    // The screen's state for this beat, read by the game's runner before the beat runs. Asking
    // CanDraw or HasFocus afterwards only reads it back, however often.
    void Feed(TDisplayState state) { state_ = state; }
    [[nodiscard]] bool CanDraw() const { return initialized_ && surface_ != nullptr && state_.CanDraw; }
    [[nodiscard]] bool HasFocus() const { return state_.HasFocus; }
    // The drawing surface (the back page). Valid after a successful Initialize.
    [[nodiscard]] TSurface& Surface();
    [[nodiscard]] bool HasSurface() const { return surface_ != nullptr; }
    void ReleaseCanvas() {}
    void Flip();
    [[nodiscard]] bool Initialized() const { return initialized_; }
    [[nodiscard]] IDisplayBackend& Backend() { return backend_; }

private:
    IDisplayBackend& backend_;
    ITextRenderer* text_;
    std::unique_ptr<TSurface> surface_;
    bool initialized_ = false;
    TDisplayState state_; // nothing read yet: nothing is drawn
};

} // namespace yr
