#pragma once
// Small drawing primitives for hard-edged pixel art. Nothing is anti-aliased: a sprite's edge
// pixels sit next to the key colour, and a half-mixed edge would show as a cyan fringe in the game.
// Shapes test pixel centres, so a circle of radius r centred on a pixel corner is symmetric.
#include "tools/artgen/Image.h"

#include <span>

namespace artgen {

struct PointF {
    double X = 0;
    double Y = 0;
};

// Fills the pixels x0 <= x < x1, y0 <= y < y1.
void FillRect(Image& image, int x0, int y0, int x1, int y1, Rgb colour);
void FillEllipse(Image& image, double cx, double cy, double rx, double ry, Rgb colour);
void FillCircle(Image& image, double cx, double cy, double r, Rgb colour);
// Pixels whose centre lies between the two radii.
void FillRing(Image& image, double cx, double cy, double rInner, double rOuter, Rgb colour);
// Even-odd fill of a closed polygon.
void FillPolygon(Image& image, std::span<const PointF> corners, Rgb colour);
// A one-pixel line between two pixels, both ends included.
void DrawLine(Image& image, int x0, int y0, int x1, int y1, Rgb colour);

// Surrounds everything that is not key colour with a one-pixel `outline` drawn on the key
// colour around it (its four side neighbours), so a sprite reads on light and dark ground alike.
void OutlineSprite(Image& image, Rgb outline);

// The picture flipped left to right.
[[nodiscard]] Image MirrorX(const Image& image);

} // namespace artgen
