#include "platform/web/WebDisplay.h"

#include "platform/web/RgbaConvert.h"

#include <emscripten.h>

namespace yr::web {
namespace {

// clang-format off
EM_JS(void, PutPicture, (const std::uint8_t* rgba, int width, int height, const std::int32_t* boxes, int count), {
    const page = Module.yrPage;
    if (page.surface.width !== width || page.surface.height !== height) {
        page.surface.width = width;
        page.surface.height = height;
    }
    // A view of the module's memory, kept while it shows the same pixels: growing the memory
    // replaces the buffer under it.
    if (count > 0) {
        let image = page.image;
        if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== rgba || image.width !== width ||
            image.height !== height) {
            image = page.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width,
                                               height);
        }
        for (let i = 0; i < count; ++i) {
            const b = (boxes >> 2) + 4 * i;
            page.ctx.putImageData(image, 0, 0, HEAP32[b], HEAP32[b + 1], HEAP32[b + 2], HEAP32[b + 3]);
        }
    }
    page.frames += 1;
    if (page.firstFrameAt === null) {
        page.firstFrameAt = performance.now();
        // Where the first frame showed, for the page's tests: the picture must stay there.
        const r = page.canvas.getBoundingClientRect();
        page.firstFrameRect = [r.left, r.top, r.width, r.height];
    }
});

EM_JS(void, AskForFullScreen, (int on), {
    const page = Module.yrPage;
    const showing = document.fullscreenElement === page.stage;
    if (on && !showing) {
        if (!document.fullscreenEnabled || !page.stage.requestFullscreen) return;
        // One request at a time: a replay may switch many times in one tick, and the browser
        // answers each only later.
        if (page.fullScreenAsked) return;
        page.fullScreenAsked = true;
        // Refused without a key or click of the player's just before it; the game goes on in the
        // page, so a refusal is worth a note and no more.
        page.stage.requestFullscreen({navigationUI: "hide"}).catch(
            (e) => console.info("yulerunner: full screen not granted: " + e.message)).finally(
            () => { page.fullScreenAsked = false; });
    } else if (!on && document.fullscreenElement) {
        document.exitFullscreen().catch(() => {});
    }
});

EM_JS(void, SetPageTitle, (const char* title), { document.title = UTF8ToString(title); });

EM_JS(int, CanvasHasFocus, (), {
    const page = Module.yrPage;
    return document.hasFocus() && document.activeElement === page.canvas ? 1 : 0;
});

EM_JS(int, DocumentHasFocus, (), { return document.hasFocus() ? 1 : 0; });

EM_JS(void, HideCanvasCursor, (), { Module.yrPage.canvas.style.cursor = "none"; });

EM_JS(int, StageIsFullScreen, (), {
    return document.fullscreenElement && document.fullscreenElement === Module.yrPage.stage ? 1 : 0;
});
// clang-format on

} // namespace

void WebDisplay::Initialize(const TDisplayRequest& request) {
    // The canvas takes the picture's size when the first frame arrives; nothing here can fail.
    wantsFullScreen_ = request.FullScreen;
    AskForFullScreen(request.FullScreen ? 1 : 0);
    // Every switch of the screen comes here again; the page is only told what changed.
    if (request.Form.Caption != title_) {
        title_ = request.Form.Caption;
        SetPageTitle(title_.c_str());
    }
    // Present fills every pixel before the picture is shown.
    rgba_.resize(static_cast<std::size_t>(request.Width) * static_cast<std::size_t>(request.Height) * 4);
    changed_.Forget();
    initialized_ = true;
}

void WebDisplay::Present(const TSurface& surface) {
    const std::size_t count = surface.Pixels().size();
    if (rgba_.size() != count * 4) {
        rgba_.resize(count * 4);
        changed_.Forget();
    }
    const std::vector<TBox>& boxes = changed_.Take(surface);
    const auto width = static_cast<std::size_t>(surface.Width());
    for (const TBox& box : boxes) {
        for (std::int32_t y = box.Top; y < box.Top + box.Height; ++y) {
            const std::size_t at = static_cast<std::size_t>(y) * width + static_cast<std::size_t>(box.Left);
            Rgb565ToRgba(surface.Pixels().data() + at, rgba_.data() + at * 4, static_cast<std::size_t>(box.Width));
        }
    }
    static_assert(sizeof(TBox) == 4 * sizeof(std::int32_t));
    PutPicture(rgba_.data(), surface.Width(), surface.Height(), reinterpret_cast<const std::int32_t*>(boxes.data()),
               static_cast<int>(boxes.size()));
}

bool WebDisplay::HasFocus() const { return CanvasHasFocus() != 0; }

bool WebDisplay::PageHasFocus() const { return DocumentHasFocus() != 0; }

void WebDisplay::HideCursor() { HideCanvasCursor(); }

bool PageIsFullScreen() { return StageIsFullScreen() != 0; }

} // namespace yr::web
