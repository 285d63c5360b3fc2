/*
 * Pixels live in one unpadded block of bytes, which loading replaces and drawing copies from. A
 * load decodes into a temporary bitmap and takes over its buffer only afterwards, so one that
 * throws leaves the old picture in place. Drawing first clips in 64-bit arithmetic, then copies
 * through ScanLine, which checks no bounds itself. An opaque Draw is handed to CopyRect, while a
 * transparent one compares pixel by pixel with the key colour.
 */
#include "platform/Bitmap.h"

#include "platform/BmpReader.h"
#include "platform/Errors.h"
#include "platform/Files.h"

#include <algorithm>
#include <cstring>

namespace yr {

void TBitmap::SetSize(std::int32_t width, std::int32_t height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // Widening before the multiplication keeps a large size from overflowing 32 bits. The buffer
    // may move here, so row pointers and views taken earlier must not be used afterwards.
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3, 0);
}

// Nothing is clipped here: x and y must already lie inside the bitmap.
TColor24 TBitmap::Pixel(std::int32_t x, std::int32_t y) const {
    const std::uint8_t* p = ScanLine(y) + x * 3;
    return TColor24{p[2], p[1], p[0]};
}

void TBitmap::SetPixel(std::int32_t x, std::int32_t y, TColor24 c) {
    std::uint8_t* p = ScanLine(y) + x * 3;
    p[0] = c.B;
    p[1] = c.G;
    p[2] = c.R;
}

void TBitmap::Fill(TColor24 c) {
    // Adding 2 to i, rather than taking 2 from the size, avoids an unsigned wrap when the bitmap
    // is empty.
    for (std::size_t i = 0; i + 2 < pixels_.size(); i += 3) {
        pixels_[i] = c.B;
        pixels_[i + 1] = c.G;
        pixels_[i + 2] = c.R;
    }
}

void TBitmap::LoadFromFile(const TFileLookup& files, const std::string& fileName) {
    TakePixels(ReadBmpFile(files.Resolve(fileName), fileName));
}

void TBitmap::LoadFromFile(const std::string& fileName) { TakePixels(ReadBmpFile(ResolveFileName(fileName), fileName)); }

void TBitmap::TakePixels(TBitmap&& loaded) {
    width_ = loaded.width_;
    height_ = loaded.height_;
    pixels_ = std::move(loaded.pixels_);
}

void TCanvas::CopyRect(const TRect& dest, const TBitmap& source, const TRect& src) const {
    TBitmap& target = *bitmap_;
    // Both rectangles have the same size; clip the shared offsets against both bitmaps.
    const std::int64_t w = std::min<std::int64_t>(dest.Width(), src.Width());
    const std::int64_t h = std::min<std::int64_t>(dest.Height(), src.Height());
    if (w <= 0 || h <= 0) return;
    std::int64_t x0 = 0;
    std::int64_t y0 = 0;
    std::int64_t x1 = w;
    std::int64_t y1 = h;
    // With dest.Left -5, src.Left 0, w 20 and a target 10 wide, x0 becomes 5 and x1 becomes 15, so
    // source columns 5 to 14 land on target columns 0 to 9.
    x0 = std::max({x0, -static_cast<std::int64_t>(dest.Left), -static_cast<std::int64_t>(src.Left)});
    y0 = std::max({y0, -static_cast<std::int64_t>(dest.Top), -static_cast<std::int64_t>(src.Top)});
    x1 = std::min({x1, static_cast<std::int64_t>(target.Width()) - dest.Left,
                   static_cast<std::int64_t>(source.Width()) - src.Left});
    y1 = std::min({y1, static_cast<std::int64_t>(target.Height()) - dest.Top,
                   static_cast<std::int64_t>(source.Height()) - src.Top});
    // Without this exit, a negative x1 - x0 would turn into a huge byte count.
    if (x0 >= x1 || y0 >= y1) return;
    const std::size_t bytes = static_cast<std::size_t>(x1 - x0) * 3;
    for (std::int64_t y = y0; y < y1; ++y) {
        const std::uint8_t* from = source.ScanLine(static_cast<std::int32_t>(src.Top + y)) + (src.Left + x0) * 3;
        std::uint8_t* to = target.ScanLine(static_cast<std::int32_t>(dest.Top + y)) + (dest.Left + x0) * 3;
        // The source may be the target bitmap itself, where the two spans of a row can overlap;
        // memcpy would not allow that.
        std::memmove(to, from, bytes);
    }
}

void TCanvas::Draw(std::int32_t x, std::int32_t y, const TBitmap& bitmap) const {
    if (!bitmap.Transparent) {
        CopyRect(Rect(x, y, x + bitmap.Width(), y + bitmap.Height()), bitmap,
                 Rect(0, 0, bitmap.Width(), bitmap.Height()));
        return;
    }
    TBitmap& target = *bitmap_;
    // At x = -3 the first column drawn is 3. A bitmap wholly outside the target gives an empty
    // range, so the loops need no early exit.
    const std::int64_t x0 = std::max<std::int64_t>(0, -static_cast<std::int64_t>(x));
    const std::int64_t y0 = std::max<std::int64_t>(0, -static_cast<std::int64_t>(y));
    const std::int64_t x1 = std::min<std::int64_t>(bitmap.Width(), static_cast<std::int64_t>(target.Width()) - x);
    const std::int64_t y1 = std::min<std::int64_t>(bitmap.Height(), static_cast<std::int64_t>(target.Height()) - y);
    const TColor24 key = bitmap.TransparentColor;
    for (std::int64_t row = y0; row < y1; ++row) {
        const std::uint8_t* from = bitmap.ScanLine(static_cast<std::int32_t>(row));
        std::uint8_t* to = target.ScanLine(static_cast<std::int32_t>(y + row));
        for (std::int64_t col = x0; col < x1; ++col) {
            const std::uint8_t* s = from + col * 3;
            // Only an exact match on all three channels is skipped.
            if (s[0] == key.B && s[1] == key.G && s[2] == key.R) continue;
            std::uint8_t* d = to + (x + col) * 3;
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
    }
}

} // namespace yr
