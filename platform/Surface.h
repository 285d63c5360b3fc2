#pragma once
// The display's drawing surface: a 16-bit (RGB565) picture with the canvas state the game sets
// on it (font, brush, pen). Bitmaps copied onto it are converted from 24 bits; text and
// outlines are drawn straight onto it.
#include "platform/Bitmap.h"
#include "platform/Rect.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace yr {

inline constexpr std::int32_t kScreenWidth = 640;
inline constexpr std::int32_t kScreenHeight = 480;

[[nodiscard]] constexpr std::uint16_t ToRgb565(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}
[[nodiscard]] constexpr std::uint16_t ToRgb565(TColor24 c) { return ToRgb565(c.R, c.G, c.B); }
// Expands a 16-bit pixel back to 8 bits a channel, replicating the top bits into the bottom.
[[nodiscard]] constexpr TColor24 FromRgb565(std::uint16_t p) {
    const auto r5 = static_cast<std::uint8_t>((p >> 11) & 0x1F);
    const auto g6 = static_cast<std::uint8_t>((p >> 5) & 0x3F);
    const auto b5 = static_cast<std::uint8_t>(p & 0x1F);
    return TColor24{static_cast<std::uint8_t>((r5 << 3) | (r5 >> 2)),
                    static_cast<std::uint8_t>((g6 << 2) | (g6 >> 4)),
                    static_cast<std::uint8_t>((b5 << 3) | (b5 >> 2))};
}

enum class TBrushStyle { bsSolid, bsClear };

struct TFont {
    std::string Name = "MS Sans Serif";
    std::int32_t Size = 8; // points
    TColor24 Color{};
    friend bool operator==(const TFont&, const TFont&) = default;
};

class TSurface;

// Draws text onto a surface. The real one renders a TrueType font; a recording twin lets tests
// read what was written where.
class ITextRenderer {
public:
    virtual ~ITextRenderer() = default;
    // Writes `text` with its top-left corner at (x, y) in `font`, no box behind it.
    virtual void TextOut(TSurface& surface, std::int32_t x, std::int32_t y, std::string_view text,
                         const TFont& font) = 0;
};

class TSurface {
public:
    explicit TSurface(ITextRenderer* text = nullptr, std::int32_t width = kScreenWidth,
                      std::int32_t height = kScreenHeight);

    [[nodiscard]] std::int32_t Width() const { return width_; }
    [[nodiscard]] std::int32_t Height() const { return height_; }
    [[nodiscard]] std::uint16_t* Row(std::int32_t y) { return pixels_.data() + y * width_; }
    [[nodiscard]] const std::uint16_t* Row(std::int32_t y) const { return pixels_.data() + y * width_; }
    [[nodiscard]] const std::vector<std::uint16_t>& Pixels() const { return pixels_; }
    [[nodiscard]] TColor24 Pixel(std::int32_t x, std::int32_t y) const { return FromRgb565(Row(y)[x]); }

    // Canvas state; it stays until set again, and a new surface starts from the defaults.
    TFont Font;
    TBrushStyle BrushStyle = TBrushStyle::bsSolid;
    TColor24 PenColor{};

    // Copies the whole bitmap, opaque, with its top-left corner at (x, y), clipped.
    void Draw(std::int32_t x, std::int32_t y, const TBitmap& bitmap);
    // Text in the current font at (x, y).
    void TextOut(std::int32_t x, std::int32_t y, std::string_view text);
    // A one-pixel outline of the rectangle in the pen colour; right and bottom lie outside it.
    void FrameRect(const TRect& r);
    void Clear(TColor24 c = {});

    // Copy of the surface as a 24-bit bitmap (for screenshots and tests).
    [[nodiscard]] TBitmap ToBitmap() const;

private:
    std::int32_t width_;
    std::int32_t height_;
    std::vector<std::uint16_t> pixels_;
    ITextRenderer* text_; // not owned; the platform keeps it alive longer than any surface
};

} // namespace yr
