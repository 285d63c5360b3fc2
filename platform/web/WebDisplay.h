#pragma once
// The screen in the browser: the page's canvas, showing the 16-bit surface widened to RGBA with
// one putImageData a frame. Full screen is the browser's, asked for the box around the canvas;
// the page's style scales the picture into it with sharp pixels and black bars. The browser only
// grants full screen in answer to the player (a key or a click), so a request it refuses leaves
// the picture in the page and the game running: what the game asked for and what the page shows
// may then differ until the next switch.
#include "platform/Display.h"
#include "platform/web/ChangedBoxes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace yr::web {

class WebDisplay final : public IDisplayBackend {
public:
    void Initialize(const TDisplayRequest& request) override;
    // The canvas is never lost; a hidden page simply gets no animation frames.
    [[nodiscard]] TDisplayState Poll() override { return TDisplayState{.CanDraw = initialized_, .HasFocus = HasFocus()}; }
    void Present(const TSurface& surface) override;
    // True while the page has the focus and, in it, the canvas.
    [[nodiscard]] bool HasFocus() const;
    // True while the page has the focus, wherever it is in the page.
    [[nodiscard]] bool PageHasFocus() const;
    void HideCursor() override;

    // What the game asked for at its last Initialize.
    [[nodiscard]] bool WantsFullScreen() const { return wantsFullScreen_; }

private:
    TChangedBoxes changed_;
    std::vector<std::uint8_t> rgba_;
    std::string title_;
    bool initialized_ = false;
    bool wantsFullScreen_ = false;
};

// True while the page shows the stage full screen.
[[nodiscard]] bool PageIsFullScreen();

} // namespace yr::web
