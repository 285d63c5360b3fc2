#include "platform/web/WebInput.h"

#include "platform/Surface.h"
#include "platform/web/PageGeometry.h"

#include <emscripten.h>

namespace yr::web {
namespace {

// clang-format off
EM_JS(void, ReadRect, (int stage, double* out), {
    const element = stage ? Module.yrPage.stage : Module.yrPage.canvas;
    const r = element.getBoundingClientRect();
    HEAPF64[(out >> 3) + 0] = r.left;
    HEAPF64[(out >> 3) + 1] = r.top;
    HEAPF64[(out >> 3) + 2] = r.width;
    HEAPF64[(out >> 3) + 3] = r.height;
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
    return PageToPicture(x_, y_, RectOf(false), kScreenWidth, kScreenHeight);
}

bool WebPointer::OverStage(double x, double y) {
    const TPageRect r = RectOf(true);
    return x >= r.Left && y >= r.Top && x < r.Left + r.Width && y < r.Top + r.Height;
}

} // namespace yr::web
