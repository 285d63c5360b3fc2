// From page positions to picture pixels through the canvas's box: in the page, letterboxed full
// screen, and off the picture.
#include "platform/web/PageGeometry.h"

#include <gtest/gtest.h>

namespace yr::web {
namespace {

struct GeometryCase {
    TPageRect Canvas;
    double X;
    double Y;
    TPoint Expected;
};

TEST(WebPageGeometry, PagePositionsMapThroughTheCanvasBox) {
    const TPageRect inPage{24, 87, 640, 480};
    const TPageRect fullScreen{160, 0, 960, 720}; // 1280 x 720, bars left and right
    const GeometryCase cases[] = {
        {inPage, 24, 87, {0, 0}},
        {inPage, 663.9, 566.9, {639, 479}},
        {inPage, 664, 567, {640, 480}},
        {inPage, 23.5, 86.5, {-1, -1}}, // just off the corner is -1, not 0
        {inPage, 0, 0, {-24, -87}},
        {fullScreen, 160, 0, {0, 0}},
        {fullScreen, 161.5, 1.5, {1, 1}},
        {fullScreen, 1119.9, 719.9, {639, 479}},
        {fullScreen, 640, 360, {320, 240}},
        {fullScreen, 10, 10, {-100, 6}}, // on the bar: the same scale, off the picture
        {TPageRect{5, 5, 0, 0}, 15, 25, {10, 20}}, // not laid out yet: one to one
    };
    for (const GeometryCase& c : cases) {
        const TPoint p = PageToPicture(c.X, c.Y, c.Canvas, 640, 480);
        EXPECT_EQ(p, c.Expected) << c.X << "," << c.Y << " on a canvas at " << c.Canvas.Left << "," << c.Canvas.Top
                                 << " " << c.Canvas.Width << "x" << c.Canvas.Height;
    }
}

} // namespace
} // namespace yr::web
