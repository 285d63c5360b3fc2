#include "platform/web/CanvasText.h"

#include <emscripten.h>

namespace yr::web {
namespace {

// clang-format off
// Draws the run on the page's scratch canvas and keeps its pixels for TakeCoverage; writes the
// run's width and height to `size`. The run's top is the font's ascent above the baseline (the
// line's top as a TrueType renderer lays it out), its height ascent plus descent.
EM_JS(void, DrawRun, (const char* family, double pixelSize, const char* text, int* size), {
    const page = Module.yrPage;
    const ctx = page.textCtx;
    const font = pixelSize + 'px "' + UTF8ToString(family) + '", sans-serif';
    const str = UTF8ToString(text);
    ctx.font = font;
    const m = ctx.measureText(str);
    const ascent = Math.ceil(m.fontBoundingBoxAscent !== undefined ? m.fontBoundingBoxAscent : pixelSize * 0.905);
    const descent = Math.ceil(m.fontBoundingBoxDescent !== undefined ? m.fontBoundingBoxDescent : pixelSize * 0.212);
    const width = Math.max(1, Math.ceil(Math.max(m.width, m.actualBoundingBoxRight || 0)));
    const height = Math.max(1, ascent + descent);
    if (page.textCanvas.width < width) page.textCanvas.width = width;
    if (page.textCanvas.height < height) page.textCanvas.height = height;
    ctx.clearRect(0, 0, width, height);
    // Resizing the canvas resets its state, so the font and the rest are set after it.
    ctx.font = font;
    ctx.fillStyle = "#fff";
    ctx.textBaseline = "alphabetic";
    ctx.textAlign = "left";
    ctx.fillText(str, 0, ascent);
    page.pendingRun = ctx.getImageData(0, 0, width, height).data;
    HEAP32[(size >> 2) + 0] = width;
    HEAP32[(size >> 2) + 1] = height;
});

// Copies the alpha of the run DrawRun drew into `alpha` (width x height bytes).
EM_JS(void, TakeCoverage, (std::uint8_t* alpha, int count), {
    const data = Module.yrPage.pendingRun;
    for (let i = 0; i < count; i++) HEAPU8[alpha + i] = data[i * 4 + 3];
    Module.yrPage.pendingRun = null;
});
// clang-format on

} // namespace

TAlphaMask CanvasGlyphRasterizer::Render(std::string_view /*family*/, double pixelSize, std::string_view text) {
    const std::string utf8(text);
    int size[2] = {};
    DrawRun(kBundledFontFamily, pixelSize, utf8.c_str(), size);
    TAlphaMask mask;
    mask.W = size[0];
    mask.H = size[1];
    mask.Alpha.resize(static_cast<std::size_t>(mask.W) * static_cast<std::size_t>(mask.H));
    TakeCoverage(mask.Alpha.data(), static_cast<int>(mask.Alpha.size()));
    return mask;
}

} // namespace yr::web
