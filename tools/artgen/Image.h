#pragma once
// A plain RGB picture in memory, top row first. Every picture the generator makes is drawn
// into one of these and only turned into file bytes at the very end.
#include <cstdint>
#include <vector>

namespace artgen {

struct Rgb {
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;
    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

// The game leaves pixels of this colour out when it draws a sprite or an item.
inline constexpr Rgb kKeyColour{5, 255, 255};
// Inverting a frozen ghost turns this colour into the key colour, so it must never be drawn.
inline constexpr Rgb kForbiddenColour{250, 0, 0};

class Image {
public:
    Image(int width, int height, Rgb fill);

    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }
    [[nodiscard]] bool Contains(int x, int y) const {
        return x >= 0 && y >= 0 && x < width_ && y < height_;
    }

    // Reading outside the picture is a programming error; writing outside is silently clipped
    // so shapes may hang over the edge of a frame.
    [[nodiscard]] Rgb At(int x, int y) const;
    void Set(int x, int y, Rgb colour);

    // Copies every pixel of `source` with its top-left corner at (x, y), key colour included.
    void Paste(const Image& source, int x, int y);

    [[nodiscard]] const std::vector<Rgb>& Pixels() const { return pixels_; }

private:
    int width_;
    int height_;
    std::vector<Rgb> pixels_;
};

// Mixes two colours: t = 0 gives `a`, t = 1 gives `b`.
[[nodiscard]] Rgb Mix(Rgb a, Rgb b, double t);
// Scales a colour's brightness; factors above 1 lighten, clamped at white.
[[nodiscard]] Rgb Shade(Rgb c, double factor);

} // namespace artgen
