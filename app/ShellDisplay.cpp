/*
 * Sits between the game and the real screen and draws the shell's lines over a copy of the game's
 * picture. Present remembers the surface, then passes it straight on or lets Compose build the
 * copy first. Refresh repeats this with the remembered surface, so a changed overlay shows without
 * a new tick. Poll records the focus and drawing state the other calls rely on.
 */
#include "app/ShellDisplay.h"

#include <algorithm>

namespace yr::app {

namespace {

constexpr std::int32_t kBoxLeft = 30;
constexpr std::int32_t kBoxTop = 50;
constexpr std::int32_t kLineHeight = 17;

// Half as bright, in the surface's 5-6-5 pixels.
std::uint16_t Dimmed(std::uint16_t p) { return static_cast<std::uint16_t>((p >> 1) & 0x7BEF); }

} // namespace

void TShellDisplay::Initialize(const TDisplayRequest& request) {
    // The game's surface is made anew after this; the old one is gone.
    last_ = nullptr;
    shown_ = nullptr;
    screen_.Initialize(request);
}

TDisplayState TShellDisplay::Poll() {
    const TDisplayState state = screen_.Poll();
    // Only a change from focused to unfocused counts, so a window that never had the focus reports
    // no loss.
    if (hadFocus_ && !state.HasFocus) focusLost_ = true;
    hadFocus_ = state.HasFocus;
    canDraw_ = state.CanDraw;
    return state;
}

bool TShellDisplay::TakeFocusLost() {
    const bool lost = focusLost_;
    focusLost_ = false;
    return lost;
}

void TShellDisplay::SetOverlay(std::vector<std::string> lines, std::optional<std::size_t> marked) {
    lines_ = std::move(lines);
    marked_ = marked;
}

void TShellDisplay::Compose(const TSurface& game) {
    if (!composed_ || composed_->Width() != game.Width() || composed_->Height() != game.Height())
        composed_.emplace(text_, game.Width(), game.Height());
    TSurface& out = *composed_;
    // Copying the whole picture again wipes the previous overlay; otherwise the box would grow
    // darker with each Refresh.
    std::copy(game.Pixels().begin(), game.Pixels().end(), out.Row(0));
    // Three lines give 50 + 10 + 3 * 17 + 10 = 121, cut to the surface's height.
    const std::int32_t bottom =
        std::min(out.Height(), kBoxTop + 10 + static_cast<std::int32_t>(lines_.size()) * kLineHeight + 10);
    const std::int32_t right = out.Width() - kBoxLeft;
    for (std::int32_t y = std::max(0, kBoxTop); y < bottom; ++y) {
        std::uint16_t* row = out.Row(y);
        // Dimmed twice leaves about a quarter of the brightness.
        for (std::int32_t x = kBoxLeft; x < right; ++x) row[x] = Dimmed(Dimmed(row[x]));
    }
    out.BrushStyle = TBrushStyle::bsClear;
    out.Font.Name = "Liberation Mono";
    out.Font.Size = 10;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::int32_t y = kBoxTop + 10 + static_cast<std::int32_t>(i) * kLineHeight;
        out.Font.Color = marked_ == i ? TColor24{255, 220, 60} : TColor24{240, 240, 240};
        out.TextOut(kBoxLeft + 12, y, lines_[i]);
    }
}

void TShellDisplay::Present(const TSurface& surface) {
    last_ = &surface;
    if (lines_.empty()) {
        shown_ = &surface;
        screen_.Present(surface);
        return;
    }
    Compose(surface);
    shown_ = &*composed_;
    screen_.Present(*composed_);
}

void TShellDisplay::Refresh() {
    if (last_ != nullptr && canDraw_) Present(*last_);
}

} // namespace yr::app
