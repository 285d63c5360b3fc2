/*
 * Paints bitmaps, outlines and text into one row-major RGB565 array and reads it back as 24-bit
 * colour. Row checks no bounds, so Draw clips its spans beforehand and FrameRect tests each pixel;
 * text goes to the renderer together with the surface itself.
 */
#include "platform/Surface.h"

#include "platform/RowConvert.h"

#include <algorithm>

namespace yr {

TSurface::TSurface(ITextRenderer* text, std::int32_t width, std::int32_t height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0),
      text_(text) {}

void TSurface::Draw(std::int32_t x, std::int32_t y, const TBitmap& bitmap) {
    // The visible part in bitmap coordinates: a bitmap 32 wide at x = -10 on a 640-wide surface
    // keeps its columns 10 to 31, which land from column 0 on.
    const std::int32_t x0 = std::max(0, -x);
    const std::int32_t y0 = std::max(0, -y);
    const std::int32_t x1 = std::min(bitmap.Width(), width_ - x);
    const std::int32_t y1 = std::min(bitmap.Height(), height_ - y);
    for (std::int32_t row = y0; row < y1; ++row) {
        ConvertBgrRow(bitmap.ScanLine(row) + x0 * 3, Row(y + row) + x + x0, x1 - x0);
    }
}

void TSurface::TextOut(std::int32_t x, std::int32_t y, std::string_view text) {
    if (text_ != nullptr) text_->TextOut(*this, x, y, text, Font);
}

void TSurface::FrameRect(const TRect& r) {
    if (r.IsEmpty()) return;
    const std::uint16_t c = ToRgb565(PenColor);
    const auto plot = [&](std::int32_t x, std::int32_t y) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_) Row(y)[x] = c;
    };
    for (std::int32_t x = r.Left; x < r.Right; ++x) {
        plot(x, r.Top);
        plot(x, r.Bottom - 1);
    }
    for (std::int32_t y = r.Top; y < r.Bottom; ++y) {
        plot(r.Left, y);
        plot(r.Right - 1, y);
    }
}

void TSurface::Clear(TColor24 c) { std::fill(pixels_.begin(), pixels_.end(), ToRgb565(c)); }

TBitmap TSurface::ToBitmap() const {
    TBitmap out(width_, height_);
    // The low bits dropped by RGB565 do not return: a red of 200 is stored as 25 and reads back as
    // 206.
    for (std::int32_t y = 0; y < height_; ++y)
        for (std::int32_t x = 0; x < width_; ++x) out.SetPixel(x, y, Pixel(x, y));
    return out;
}

} // namespace yr
