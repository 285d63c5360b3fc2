#pragma once
// A 24-bit bitmap held top row first, each pixel stored blue, green, red, and the canvas
// operations the game performs on it.
#include "platform/BitmapView.h"
#include "platform/Files.h"
#include "platform/Rect.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace yr {

struct TColor24 {
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;
    friend bool operator==(const TColor24&, const TColor24&) = default;
};

class TBitmap {
public:
    TBitmap() = default;
    TBitmap(std::int32_t width, std::int32_t height) { SetSize(width, height); }

    // Resizes and clears to black. Negative sizes count as 0.
    void SetSize(std::int32_t width, std::int32_t height);

    [[nodiscard]] std::int32_t Width() const { return width_; }
    [[nodiscard]] std::int32_t Height() const { return height_; }
    [[nodiscard]] bool Empty() const { return width_ == 0 || height_ == 0; }
    [[nodiscard]] std::size_t Stride() const { return static_cast<std::size_t>(width_) * 3; }

    [[nodiscard]] std::uint8_t* ScanLine(std::int32_t row) { return pixels_.data() + row * Stride(); }
    [[nodiscard]] const std::uint8_t* ScanLine(std::int32_t row) const {
        return pixels_.data() + row * Stride();
    }
    [[nodiscard]] TBitmapView View() { return TBitmapView(pixels_.data(), width_, height_, Stride()); }
    [[nodiscard]] TConstBitmapView View() const { return TConstBitmapView(pixels_.data(), width_, height_, Stride()); }
    [[nodiscard]] std::span<std::uint8_t> Bytes() { return pixels_; }
    [[nodiscard]] std::span<const std::uint8_t> Bytes() const { return pixels_; }

    [[nodiscard]] TColor24 Pixel(std::int32_t x, std::int32_t y) const;
    void SetPixel(std::int32_t x, std::int32_t y, TColor24 c);
    void Fill(TColor24 c);

    // Loads the Windows BMP file `files` finds under `fileName`, converted to 24 bits. Raises
    // EPlatformError naming the file as given when it is missing or not a valid bitmap.
    void LoadFromFile(const TFileLookup& files, const std::string& fileName);
    // The same, with `fileName` taken from the process's working directory.
    void LoadFromFile(const std::string& fileName);

    // Drawing this bitmap on a canvas leaves out pixels of TransparentColor while Transparent.
    bool Transparent = false;
    TColor24 TransparentColor{};

    friend bool operator==(const TBitmap& a, const TBitmap& b) {
        return a.width_ == b.width_ && a.height_ == b.height_ && a.pixels_ == b.pixels_;
    }

private:
    // Takes size and pixels from `loaded`; the transparency settings stay as they were.
    void TakePixels(TBitmap&& loaded);

    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

// The drawing surface of a bitmap. Every operation clips: nothing is ever written outside
// the target bitmap and nothing is read outside the source.
class TCanvas {
public:
    explicit TCanvas(TBitmap& bitmap) : bitmap_(&bitmap) {}

    [[nodiscard]] TBitmap& Bitmap() const { return *bitmap_; }

    // Copies `src` of `source` onto the equally sized `dest` of this canvas, pixel for pixel.
    void CopyRect(const TRect& dest, const TBitmap& source, const TRect& src) const;

    // Draws the whole bitmap with its top-left corner at (x, y); transparent pixels are left
    // out when the bitmap is marked transparent.
    void Draw(std::int32_t x, std::int32_t y, const TBitmap& bitmap) const;

private:
    TBitmap* bitmap_;
};

} // namespace yr
