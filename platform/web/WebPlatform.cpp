#include "platform/web/WebPlatform.h"

#include "platform/Errors.h"
#include "platform/web/CanvasText.h"
#include "platform/web/CoverageText.h"
#include "platform/web/KeyMap.h"
#include "platform/web/PageErrorSink.h"
#include "platform/web/PageIds.h"
#include "platform/web/PageLoop.h"
#include "platform/web/WebDisplay.h"
#include "platform/web/WebInput.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace yr::web {
namespace {

// clang-format off
EM_JS(int, AttachPage, (const char* canvasId, const char* stageId, const char* errorsId), {
    const canvas = document.getElementById(UTF8ToString(canvasId));
    const stage = document.getElementById(UTF8ToString(stageId));
    if (!canvas || !stage) return 0;
    const textCanvas = document.createElement("canvas");
    // The picture is drawn on the canvas's offscreen side, whose frames go to the browser's
    // compositor by themselves: a frame that only changes the picture then asks nothing of the
    // page around it (no commit of its layers, no tiles to check, no redraw of them), which on a
    // page as long as this one is most of what showing a frame costs. A browser without it, or
    // without a 2D context on that side, draws on the canvas itself.
    const offscreen = typeof canvas.transferControlToOffscreen === "function" &&
        typeof OffscreenCanvasRenderingContext2D === "function";
    const surface = offscreen ? canvas.transferControlToOffscreen() : canvas;
    Module.yrPage = {
        canvas: canvas,
        stage: stage,
        // What the picture is drawn on: its size is set here, never on the canvas once it has
        // handed itself over.
        surface: surface,
        // Every pixel put is opaque; saying so spares the browser blending the canvas.
        ctx: surface.getContext("2d", {alpha: false}),
        errors: document.getElementById(UTF8ToString(errorsId)),
        textCanvas: textCanvas,
        textCtx: textCanvas.getContext("2d", {willReadFrequently: true}),
        pendingRun: null,
        // Where the canvas and the stage are on the page ([left, top, width, height], or null
        // until read): the game asks every tick, and each reading makes the browser bring the
        // page's style and layout up to date first.
        rects: [null, null],
        frames: 0,
        firstFrameAt: null,
    };
    // The places stay until something may have moved the boxes: the page scrolled or resized,
    // full screen came or went, the page changed (a mutation is seen before the next frame's
    // tick) or a box changed size (a font, a media rule). A pointer's move reads them afresh as
    // well, so whatever else moved the page, the pointer maps through where the picture is.
    const page = Module.yrPage;
    const forget = () => { page.rects[0] = null; page.rects[1] = null; };
    // On the window, capturing, and before the game's own listeners: they run first.
    const passive = {capture: true, passive: true};
    for (const type of ["scroll", "resize", "fullscreenchange", "mousemove", "mousedown", "mouseup", "touchstart",
                        "touchmove"])
        window.addEventListener(type, forget, passive);
    new MutationObserver(forget).observe(document.documentElement,
        {subtree: true, childList: true, attributes: true, characterData: true});
    if (typeof ResizeObserver === "function") {
        const sizes = new ResizeObserver(forget);
        for (const box of [canvas, stage, document.body]) sizes.observe(box);
    }
    return 1;
});
// clang-format on

// The page shows its on-screen pad or not by what the player last used: a pad hides it.
EM_JS(void, TellPagePadUsed, (), {
    if (!document.documentElement.classList.contains("gamepad")) document.documentElement.classList.add("gamepad");
});

// A finger on the picture gives it the focus, as a click does; the touch's default, which would
// have done it, is what keeps the page from scrolling and zooming under the finger.
EM_JS(void, FocusCanvas, (), {
    const canvas = Module.yrPage.canvas;
    if (document.activeElement !== canvas) canvas.focus({preventScroll: true});
});

// The pads in the standard layout, by slot, as the Gamepad API has them now.
std::vector<std::optional<TPadSample>> SamplePads() {
    std::vector<std::optional<TPadSample>> pads;
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return pads;
    const int count = emscripten_get_num_gamepads();
    for (int i = 0; i < count; ++i) {
        EmscriptenGamepadEvent state{};
        std::optional<TPadSample>& slot = pads.emplace_back();
        if (emscripten_get_gamepad_status(i, &state) != EMSCRIPTEN_RESULT_SUCCESS) continue;
        // Another layout puts other controls at these places; such a pad is left out.
        if (state.connected == 0 || std::string_view(state.mapping) != "standard") continue;
        TPadSample& sample = slot.emplace();
        for (std::size_t a = 0; a < sample.Axes.size() && static_cast<int>(a) < state.numAxes; ++a)
            sample.Axes[a] = state.axis[a];
        for (std::size_t b = 0; b < sample.Buttons.size() && static_cast<int>(b) < state.numButtons; ++b)
            sample.Buttons[b] = state.digitalButton[b] != 0 ? std::max(1.0, state.analogButton[b]) : state.analogButton[b];
    }
    return pads;
}

std::string Selector(const char* id) { return std::string("#") + id; }

// The keys the game has a use for: its key table and Alt+Enter. The browser keeps the rest
// (Tab, F5, F11, its own shortcuts), and a key with Ctrl or the system key held stays its.
bool GameTakes(std::uint16_t virtualKey, const EmscriptenKeyboardEvent& e) {
    static const TKeyAssigns table = DefaultKeyAssigns();
    if (virtualKey == vk::Return && e.altKey) return true;
    if (e.ctrlKey || e.metaKey) return false;
    for (const auto& keys : table)
        for (const std::uint32_t key : keys)
            if (key != 0 && key == virtualKey) return true;
    return false;
}

} // namespace

struct WebPlatform::Impl {
    Impl() {
        if (AttachPage(kCanvasId, kStageId, kErrorsId) == 0)
            throw EPlatformError(std::string("the page has no canvas \"") + kCanvasId + "\" inside a box \"" +
                                 kStageId + "\"");
        const std::string canvas = Selector(kCanvasId);
        const std::string stage = Selector(kStageId);
        emscripten_set_keydown_callback(canvas.c_str(), this, true, &Impl::OnKeyDown);
        emscripten_set_keyup_callback(canvas.c_str(), this, true, &Impl::OnKeyUp);
        emscripten_set_blur_callback(canvas.c_str(), this, true, &Impl::OnBlur);
        emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &Impl::OnBlur);
        emscripten_set_visibilitychange_callback(this, true, &Impl::OnVisibility);
        emscripten_set_mousedown_callback(stage.c_str(), this, true, &Impl::OnMouseDown);
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &Impl::OnMouseUp);
        emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &Impl::OnMouseMove);
        // Fingers on the picture itself; the on-screen pad beside it is the page's.
        emscripten_set_touchstart_callback(canvas.c_str(), this, true, &Impl::OnTouchStart);
        emscripten_set_touchmove_callback(canvas.c_str(), this, true, &Impl::OnTouchMove);
        // The browser shows a page no pad until one of its buttons is pressed, and says so; the
        // pads are read from then on, so a page without one never asks for them.
        emscripten_set_gamepadconnected_callback(this, true, &Impl::OnPadConnected);
    }
    ~Impl() {
        emscripten_cancel_main_loop();
        emscripten_html5_remove_all_event_listeners();
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    static EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* e, void* data) {
        auto& self = *static_cast<Impl*>(data);
        const std::uint16_t key = VirtualKeyFor(e->code, e->key);
        if (key == 0) return EM_FALSE;
        self.keyboard.Keys().Press(e->code, key);
        const TShiftState shift{e->altKey != 0, e->ctrlKey != 0, e->shiftKey != 0};
        if (key == vk::Return && shift.Alt)
            self.SwitchFullScreen(shift);
        else
            self.loop.KeyDown(key, shift);
        return GameTakes(key, *e) ? EM_TRUE : EM_FALSE;
    }
    static EM_BOOL OnKeyUp(int, const EmscriptenKeyboardEvent* e, void* data) {
        auto& self = *static_cast<Impl*>(data);
        self.keyboard.Keys().Release(e->code);
        const std::uint16_t key = VirtualKeyFor(e->code, e->key);
        return key != 0 && GameTakes(key, *e) ? EM_TRUE : EM_FALSE;
    }
    // Key-ups go wherever the focus went, so a key held as it left would stay down for good.
    static EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* data) {
        auto& self = *static_cast<Impl*>(data);
        self.keyboard.Keys().ReleaseAll();
        self.leftButtonDown = false;
        return EM_FALSE;
    }
    static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
        if (e->hidden != 0) static_cast<Impl*>(data)->keyboard.Keys().ReleaseAll();
        return EM_FALSE;
    }
    static EM_BOOL OnMouseDown(int, const EmscriptenMouseEvent* e, void* data) {
        if (e->button == 0) static_cast<Impl*>(data)->leftButtonDown = true;
        // The default stays: it gives the canvas the focus.
        return EM_FALSE;
    }
    static EM_BOOL OnMouseUp(int, const EmscriptenMouseEvent* e, void* data) {
        auto& self = *static_cast<Impl*>(data);
        if (e->button != 0) return EM_FALSE;
        const auto x = static_cast<double>(e->clientX);
        const auto y = static_cast<double>(e->clientY);
        self.pointer.MovedTo(x, y);
        // A click is a press and a release on the picture, as on the desktop's window.
        const bool click = self.leftButtonDown && WebPointer::OverStage(x, y);
        self.leftButtonDown = false;
        if (click) self.loop.Click();
        return EM_FALSE;
    }
    static EM_BOOL OnMouseMove(int, const EmscriptenMouseEvent* e, void* data) {
        static_cast<Impl*>(data)->pointer.MovedTo(static_cast<double>(e->clientX), static_cast<double>(e->clientY));
        return EM_FALSE;
    }
    // The finger is the crosshair: a tap puts the pointer under it and fires, the click on the
    // tick after the one that reads the pointer there. Taking the event keeps the browser from
    // making mouse events of it too, which would click a second time.
    static EM_BOOL OnTouchStart(int, const EmscriptenTouchEvent* e, void* data) {
        auto& self = *static_cast<Impl*>(data);
        const EmscriptenTouchPoint* touch = Changed(*e);
        if (touch == nullptr) return EM_TRUE;
        FocusCanvas();
        self.pointer.TouchedAt(static_cast<double>(touch->clientX), static_cast<double>(touch->clientY));
        self.loop.ClickAfterNextTick();
        return EM_TRUE;
    }
    // A finger sliding on the picture takes the crosshair along, without firing.
    static EM_BOOL OnTouchMove(int, const EmscriptenTouchEvent* e, void* data) {
        auto& self = *static_cast<Impl*>(data);
        if (const EmscriptenTouchPoint* touch = Changed(*e))
            self.pointer.TouchedAt(static_cast<double>(touch->clientX), static_cast<double>(touch->clientY));
        return EM_TRUE;
    }
    static const EmscriptenTouchPoint* Changed(const EmscriptenTouchEvent& e) {
        for (int i = 0; i < e.numTouches && i < 32; ++i)
            if (e.touches[i].isChanged != 0) return &e.touches[i];
        return nullptr;
    }
    void SwitchFullScreen(TShiftState shift) {
        // When the page left full screen by itself (the browser's own Escape) the game still
        // believes in it, and one switch would only take it to the window the page already
        // shows; a second one then takes it where the player asked to go.
        if (display.WantsFullScreen() && !PageIsFullScreen()) loop.KeyDown(vk::Return, shift);
        loop.KeyDown(vk::Return, shift);
    }
    static void OnFrame(void* data) {
        auto& self = *static_cast<Impl*>(data);
        const double now = emscripten_get_now();
        self.ReadPads(now);
        self.loop.Frame(now);
    }
    static EM_BOOL OnPadConnected(int, const EmscriptenGamepadEvent*, void* data) {
        static_cast<Impl*>(data)->padsSeen = true;
        return EM_FALSE;
    }
    // The pads' presses since the last frame go to the game as the desktop's pad events do.
    void ReadPads(double now) {
        if (!padsSeen) return;
        const std::vector<std::optional<TPadSample>> samples = SamplePads();
        for (const TPadAction action : pads.Sample(samples, now)) {
            switch (action) {
            case TPadAction::Click: loop.Click(); break;
            case TPadAction::AltEnter: SwitchFullScreen(TShiftState{.Alt = true}); break;
            // Start stands for the pause key, so a pad pauses wherever the keyboard does.
            case TPadAction::Pause: loop.KeyDown(vk::P, TShiftState{}); break;
            }
        }
        if (pads.Touched()) TellPagePadUsed();
    }

    WebDisplay display;
    TPadReader pads;
    WebKeyboard keyboard{display, pads};
    WebPointer pointer{pads};
    CanvasGlyphRasterizer rasterizer;
    CoverageTextRenderer text{rasterizer};
    PageErrorSink errors;
    TPageLoop loop;
    bool leftButtonDown = false;
    bool padsSeen = false;
};

WebPlatform::WebPlatform() : impl_(std::make_unique<Impl>()) {}
WebPlatform::~WebPlatform() = default;

IDisplayBackend& WebPlatform::Display() { return impl_->display; }
IKeyboard& WebPlatform::Keyboard() { return impl_->keyboard; }
IPointer& WebPlatform::Pointer() { return impl_->pointer; }
ITextRenderer& WebPlatform::Text() { return impl_->text; }
IErrorSink& WebPlatform::Errors() { return impl_->errors; }
void WebPlatform::ClearErrors() { impl_->errors.Clear(); }

void WebPlatform::SetTarget(ITickTarget* target) {
    impl_->loop.SetTarget(target, emscripten_get_now());
}

void WebPlatform::SwitchFullScreen() { impl_->SwitchFullScreen(TShiftState{.Alt = true}); }

void WebPlatform::TouchKey(std::uint16_t virtualKey, bool down) {
    // Held by a place of its own, so a key of the keyboard let go never lets go of the pad's.
    const std::string code = "TouchPad" + std::to_string(virtualKey);
    if (down)
        impl_->keyboard.Keys().Press(code, virtualKey);
    else
        impl_->keyboard.Keys().Release(code);
}

void WebPlatform::StartLoop() {
    // 0 frames a second: the browser's animation frames, which stop while the page is hidden.
    emscripten_set_main_loop_arg(&Impl::OnFrame, impl_.get(), 0, EM_FALSE);
}

} // namespace yr::web
