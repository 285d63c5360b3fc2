/*
 * Resamples one frame of the runner's strip onto a round badge and returns RGBA bytes. DrawIcon
 * measures the drawn part of the frame, derives a scale and offset from it, then averages a grid
 * of samples for each output pixel. A sample starts as Badge's colour and is replaced where it
 * hits a drawn runner pixel. Positions are fractions of the icon's side, so the layout is the same
 * at each size.
 */
#include "tools/artgen/Icon.h"

#include "tools/artgen/Strip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace artgen {

namespace {

constexpr int kSamples = 4; // per side of an output pixel
constexpr Rgb kSkyTop{150, 190, 236};
constexpr Rgb kSnowFoot{246, 249, 254};
constexpr Rgb kRim{40, 66, 116};

struct Rgba {
    double R = 0, G = 0, B = 0, A = 0;
};

// The part of a frame that is not key colour.
struct Box {
    int Left = 0, Top = 0, Right = 0, Bottom = 0; // right and bottom outside
};

Box DrawnPart(const Image& strip, int frameLeft) {
    // The box starts inside out, so the first drawn pixel sets all four sides. If none is found,
    // Right stays 0 and Left stays kFrameSize, which the check after the loops detects.
    Box box{kFrameSize, kFrameSize, 0, 0};
    for (int y = 0; y < kFrameSize; ++y) {
        for (int x = 0; x < kFrameSize; ++x) {
            if (strip.At(frameLeft + x, y) == kKeyColour) {
                continue;
            }
            box.Left = std::min(box.Left, x);
            box.Top = std::min(box.Top, y);
            box.Right = std::max(box.Right, x + 1);
            box.Bottom = std::max(box.Bottom, y + 1);
        }
    }
    // Callers divide by the box's longer side, so an empty box must not get past here.
    if (box.Right <= box.Left) {
        throw std::logic_error("the runner's front frame is empty");
    }
    return box;
}

// The patch of snow behind the runner at (u, v), both 0 to 1 across the icon: a disc with a
// dark rim, sky at the top fading to snow, and nothing outside it.
Rgba Badge(double u, double v) {
    const double dx = u - 0.5;
    const double dy = v - 0.5;
    const double r = std::sqrt(dx * dx + dy * dy);
    if (r > 0.48) {
        return {};
    }
    // The rim takes radii from 0.44 to 0.48. Inside it the fade runs from v = 0.2 to 0.8, so v =
    // 0.5 gives an even mix, and the clamp holds the end colours beyond that range.
    const Rgb c = r > 0.44 ? kRim : Mix(kSkyTop, kSnowFoot, std::clamp((v - 0.2) / 0.6, 0.0, 1.0));
    return {static_cast<double>(c.R), static_cast<double>(c.G), static_cast<double>(c.B), 1.0};
}

std::uint8_t Channel(double v) {
    // The long literals match lround's result, as std::clamp needs one common type.
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

} // namespace

IconImage DrawIcon(const Image& runner, int size) {
    if (size <= 0) {
        throw std::invalid_argument("an icon needs a positive size");
    }
    const int frameLeft = FrameIndex(Facing::Down, 0) * kFrameSize;
    const Box box = DrawnPart(runner, frameLeft);
    // The runner fills 80% of the icon along its longer side, centred.
    const double scale = 0.8 / std::max(box.Right - box.Left, box.Bottom - box.Top);
    // Scale is the icon fraction covered by one sprite pixel. A 20 by 32 box gives 0.8 / 32 =
    // 0.025, so left is 0.25 and top is 0.1.
    const double left = 0.5 - scale * (box.Right - box.Left) / 2.0;
    const double top = 0.5 - scale * (box.Bottom - box.Top) / 2.0;

    IconImage icon{size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4)};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Rgba sum; // colours weighted by their opacity
            for (int j = 0; j < kSamples; ++j) {
                for (int i = 0; i < kSamples; ++i) {
                    const double u = (x + (i + 0.5) / kSamples) / size;
                    const double v = (y + (j + 0.5) / kSamples) / size;
                    Rgba sample = Badge(u, v);
                    // Floor keeps a sample just left of the box at Left - 1, where the range test
                    // rejects it; truncating the offset towards zero would pull it into the first
                    // column. Whole sprite pixels are picked without blending, which keeps edges
                    // hard at large sizes.
                    const double sx = std::floor((u - left) / scale) + box.Left;
                    const double sy = std::floor((v - top) / scale) + box.Top;
                    if (sx >= box.Left && sx < box.Right && sy >= box.Top && sy < box.Bottom) {
                        const Rgb pixel = runner.At(frameLeft + static_cast<int>(sx), static_cast<int>(sy));
                        if (pixel != kKeyColour) {
                            sample = {static_cast<double>(pixel.R), static_cast<double>(pixel.G),
                                      static_cast<double>(pixel.B), 1.0};
                        }
                    }
                    sum.R += sample.R * sample.A;
                    sum.G += sample.G * sample.A;
                    sum.B += sample.B * sample.A;
                    sum.A += sample.A;
                }
            }
            std::uint8_t* out = &icon.Rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            // Dividing by the summed opacity, not the sample count, keeps edge colours from
            // darkening. With 4 of 16 samples covered, the colour is the mean of those 4 and
            // opacity is 63.75, rounded to 64. With none covered, the colour bytes keep their
            // initial zeros.
            if (sum.A > 0) {
                out[0] = Channel(sum.R / sum.A);
                out[1] = Channel(sum.G / sum.A);
                out[2] = Channel(sum.B / sum.A);
            }
            out[3] = Channel(255.0 * sum.A / (kSamples * kSamples));
        }
    }
    return icon;
}

} // namespace artgen
