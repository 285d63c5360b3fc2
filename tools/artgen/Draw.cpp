/*
 * Paints flat-coloured shapes into an Image, one whole pixel at a time. Ellipses, rings and
 * polygons scan the entire picture and test each pixel centre, so their cost follows the picture's
 * size rather than the shape's. Each call overwrites what it covers, so layers go down from back
 * to front, and OutlineSprite relies on kKeyColour still marking the background when it runs.
 */
#include "tools/artgen/Draw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace artgen {

void FillRect(Image& image, int x0, int y0, int x1, int y1, Rgb colour) {
    // Clamping the bounds keeps the loops inside the picture; a rectangle with reversed or equal
    // corners draws nothing.
    for (int y = std::max(y0, 0); y < std::min(y1, image.Height()); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, image.Width()); ++x) {
            image.Set(x, y, colour);
        }
    }
}

void FillEllipse(Image& image, double cx, double cy, double rx, double ry, Rgb colour) {
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const double dx = (x + 0.5 - cx) / rx;
            const double dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) {
                image.Set(x, y, colour);
            }
        }
    }
}

void FillCircle(Image& image, double cx, double cy, double r, Rgb colour) {
    FillEllipse(image, cx, cy, r, r, colour);
}

void FillRing(Image& image, double cx, double cy, double rInner, double rOuter, Rgb colour) {
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d >= rInner && d <= rOuter) {
                image.Set(x, y, colour);
            }
        }
    }
}

void FillPolygon(Image& image, std::span<const PointF> corners, Rgb colour) {
    if (corners.size() < 3) {
        return;
    }
    for (int y = 0; y < image.Height(); ++y) {
        const double py = y + 0.5;
        std::vector<double> crossings;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const PointF a = corners[i];
            const PointF b = corners[(i + 1) % corners.size()];
            // Counting one end of an edge as inside and the other as outside means a corner lying
            // exactly on the scan line is not counted twice where the outline passes through it.
            // It also skips horizontal edges, so the division below never has a zero divisor.
            if ((a.Y <= py) != (b.Y <= py)) {
                crossings.push_back(a.X + (py - a.Y) * (b.X - a.X) / (b.Y - a.Y));
            }
        }
        std::sort(crossings.begin(), crossings.end());
        // Sorted crossings pair up as entry and exit, which gives the even-odd rule. With
        // crossings at 2.5 and 5.5, the centres 2.5, 3.5 and 4.5 pass, filling columns 2 to 4; the
        // open right end stops adjoining spans from sharing a pixel.
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            for (int x = 0; x < image.Width(); ++x) {
                const double px = x + 0.5;
                if (px >= crossings[i] && px < crossings[i + 1]) {
                    image.Set(x, y, colour);
                }
            }
        }
    }
}

void DrawLine(Image& image, int x0, int y0, int x1, int y1, Rgb colour) {
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    // Bresenham's error term, in integers only. From (0,0) to (3,1) it starts at 3 - 1 = 2 and the
    // line visits (0,0), (1,0), (2,1), (3,1).
    int err = dx + dy;
    while (true) {
        image.Set(x0, y0, colour);
        if (x0 == x1 && y0 == y1) {
            break;
        }
        // Both tests below must use this one value; doubling err again after the x step would
        // change the path.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void OutlineSprite(Image& image, Rgb outline) {
    // Neighbours are looked up in a copy, because freshly drawn outline pixels would otherwise
    // count as solid and spread across the background during the scan.
    const Image before = image;
    auto solid = [&](int x, int y) {
        // Contains has to come first, since At throws outside the picture. Positions beyond the
        // border thus count as empty.
        return before.Contains(x, y) && before.At(x, y) != kKeyColour;
    };
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            if (before.At(x, y) == kKeyColour &&
                (solid(x - 1, y) || solid(x + 1, y) || solid(x, y - 1) || solid(x, y + 1))) {
                image.Set(x, y, outline);
            }
        }
    }
}

Image MirrorX(const Image& image) {
    Image out(image.Width(), image.Height(), kKeyColour);
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            out.Set(image.Width() - 1 - x, y, image.At(x, y));
        }
    }
    return out;
}

} // namespace artgen
