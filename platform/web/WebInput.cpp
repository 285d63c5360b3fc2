#include "platform/web/WebInput.h"

#include "platform/Surface.h"
#include "platform/web/PageGeometry.h"

#include <emscripten.h>

namespace yr::web {
namespace {

// clang-format off
// The box's place as last read, read again only once the page has forgotten it (AttachPage).
EM_JS(void, ReadRect, (int stage, double* out), {
    const page = Module.yrPage;
    let r = page.rects[stage];
    if (r === null) {
        const box = (stage ? page.stage : page.canvas).getBoundingClientRect();
        r = page.rects[stage] = [box.left, box.top, box.width, box.height];
    }
    for (let i = 0; i < 4; ++i) HEAPF64[(out >> 3) + i] = r[i];
});
// The on-screen pad sits on the stage in full screen; a press there steers, it never fires.
EM_JS(int, OverPad, (double x, double y), {
    const at = document.elementFromPoint(x, y);
    return at && at.closest("#pad") ? 1 : 0;
});
// clang-format on

TPageRect RectOf(bool stage) {
    double r[4] = {};
    ReadRect(stage ? 1 : 0, r);
    return TPageRect{r[0], r[1], r[2], r[3]};
}

} // namespace

TPoint WebPointer::ClientPos() const {
    // The canvas moves when the page scrolls or goes full screen, so its place is read each time.
    const TPoint mouse = touched_ ? *touched_ : PageToPicture(x_, y_, RectOf(false), kScreenWidth, kScreenHeight);
    return pads_.Pointer(mouse, emscripten_get_now());
}

void WebPointer::TouchedAt(double x, double y) {
    x_ = x;
    y_ = y;
    touched_ = PageToPicture(x, y, RectOf(false), kScreenWidth, kScreenHeight);
}

bool WebPointer::OverStage(double x, double y) {
    const TPageRect r = RectOf(true);
    return x >= r.Left && y >= r.Top && x < r.Left + r.Width && y < r.Top + r.Height && OverPad(x, y) == 0;
}

} // namespace yr::web
