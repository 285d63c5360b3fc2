/*
 * Implements bounds-checked pixel storage and the colour arithmetic used for blending. Pixels lie
 * row by row in a single vector, and both At and Set check coordinates before computing an index.
 */
#include "tools/artgen/Image.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace artgen {

Image::Image(int width, int height, Rgb fill)
    : width_(width), height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument("image sizes must be positive");
    }
}

Rgb Image::At(int x, int y) const {
    if (!Contains(x, y)) {
        throw std::out_of_range("pixel read outside the picture");
    }
    // Widening y first makes the product std::size_t rather than int. At width 40, pixel (3, 2) is
    // entry 83.
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Image::Set(int x, int y, Rgb colour) {
    if (Contains(x, y)) {
        pixels_[static_cast<std::size_t>(y) * width_ + x] = colour;
    }
}

void Image::Paste(const Image& source, int x, int y) {
    for (int sy = 0; sy < source.Height(); ++sy) {
        for (int sx = 0; sx < source.Width(); ++sx) {
            // Going through Set clips whatever part of the source overhangs this picture.
            Set(x + sx, y + sy, source.At(sx, sy));
        }
    }
}

namespace {
std::uint8_t ToChannel(double v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}
} // namespace

Rgb Mix(Rgb a, Rgb b, double t) {
    // Channel differences are taken as int, so they may be negative: 200 to 100 at t = 0.25 gives
    // 175. A t outside 0 to 1 extrapolates until ToChannel clamps it.
    return {ToChannel(a.R + (b.R - a.R) * t), ToChannel(a.G + (b.G - a.G) * t),
            ToChannel(a.B + (b.B - a.B) * t)};
}

Rgb Shade(Rgb c, double factor) {
    return {ToChannel(c.R * factor), ToChannel(c.G * factor), ToChannel(c.B * factor)};
}

} // namespace artgen
