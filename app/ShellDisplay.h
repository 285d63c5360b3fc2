#pragma once
// The window's screen as the shell around the game sees it. The game presents its surface
// through here, and whatever the shell has to show (that the game is paused, the score table)
// is drawn over a copy on the way to the screen: the game's own surface, and with it every
// screenshot and trace, never carries it.
#include "platform/Display.h"

#include <optional>
#include <string>
#include <vector>

namespace yr::app {

class TShellDisplay final : public IDisplayBackend {
public:
    TShellDisplay(IDisplayBackend& screen, ITextRenderer* text) : screen_(screen), text_(text) {}

    void Initialize(const TDisplayRequest& request) override;
    [[nodiscard]] TDisplayState Poll() override;
    void Present(const TSurface& surface) override;
    void HideCursor() override { screen_.HideCursor(); }

    // Lines shown in a dimmed box over the picture from the next Present or Refresh on; none:
    // the picture as the game drew it. `marked` (an index into `lines`) is drawn highlighted.
    void SetOverlay(std::vector<std::string> lines, std::optional<std::size_t> marked = std::nullopt);
    [[nodiscard]] const std::vector<std::string>& Overlay() const { return lines_; }
    // Shows the game's last picture again, with the overlay as it is now. Nothing before the
    // game's first picture, after the screen was set up again and before the next, or while the
    // last beat found the screen unable to draw.
    void Refresh();
    // True once after the window had the focus and lost it, as the beats' polls saw it.
    [[nodiscard]] bool TakeFocusLost();

    // The picture the screen was handed last, for tests.
    [[nodiscard]] const TSurface* Shown() const { return shown_; }

private:
    void Compose(const TSurface& game);

    IDisplayBackend& screen_;
    ITextRenderer* text_;
    const TSurface* last_ = nullptr; // the game's surface; it lives until the screen is set up again
    std::optional<TSurface> composed_;
    const TSurface* shown_ = nullptr;
    std::vector<std::string> lines_;
    std::optional<std::size_t> marked_;
    bool hadFocus_ = false;
    bool canDraw_ = false;
    bool focusLost_ = false;
};

} // namespace yr::app
