/*
 * Brings the display up through the backend, then pairs it with a fresh surface that Flip presents
 * while CanDraw holds.
 */
#include "platform/Display.h"

#include "platform/Errors.h"

namespace yr {

void TDXDraw::Initialize(const TFormSettings& form) {
    // Cleared first, so a throw from the backend leaves no surface and Flip does nothing.
    initialized_ = false;
    surface_.reset();
    backend_.Initialize(TDisplayRequest{FullScreen, DisplayWidth, DisplayHeight, DisplayBitCount, form});
    surface_ = std::make_unique<TSurface>(text_, DisplayWidth, DisplayHeight);
    initialized_ = true;
}

TSurface& TDXDraw::Surface() {
    if (!surface_) throw EPlatformError("the display has no drawing surface");
    return *surface_;
}

void TDXDraw::Flip() {
    if (CanDraw()) backend_.Present(*surface_);
}

} // namespace yr
