// The letterbox maths shared by the presenter and the pointer.
#include "platform/sdl/PointerMapping.h"

#include <gtest/gtest.h>

namespace yr::sdl {
namespace {

struct FitCase {
    int WindowW, WindowH;
    TViewport Expected;
};

TEST(FitPicture, LargestCentred4By3AreaWithBarsOnTheSpareSides) {
    const FitCase cases[] = {
        {640, 480, {0, 0, 640, 480}},       // the window mode: one to one
        {1280, 960, {0, 0, 1280, 960}},     // a whole factor
        {1024, 768, {0, 0, 1024, 768}},     // same shape, fractional scale
        {1920, 1080, {240, 0, 1440, 1080}}, // wide screen: bars left and right
        {1280, 1024, {0, 32, 1280, 960}},   // tall screen: bars top and bottom
        {641, 480, {0, 0, 640, 480}},       // an odd spare pixel goes to the right
        {0, 0, {0, 0, 640, 480}},           // no window area: the picture's own size
    };
    for (const FitCase& c : cases) {
        EXPECT_EQ(FitPicture(c.WindowW, c.WindowH, 640, 480), c.Expected) << c.WindowW << "x" << c.WindowH;
    }
}

struct PointCase {
    int WindowW, WindowH;
    double X, Y;
    TPoint Expected;
};

TEST(WindowToPicture, MapsInsideOnTheBarsAndOutsideOnOneScale) {
    const PointCase cases[] = {
        // 640 x 480: identity, and outside the window values pass through.
        {640, 480, 0, 0, {0, 0}},
        {640, 480, 639, 479, {639, 479}},
        {640, 480, -10, 500, {-10, 500}},
        {640, 480, 700, -1, {700, -1}},
        // Twice the size: two window pixels a picture pixel.
        {1280, 960, 1, 1, {0, 0}},
        {1280, 960, 2, 3, {1, 1}},
        {1280, 960, 1279, 959, {639, 479}},
        {1280, 960, -2, 962, {-1, 481}},
        // 1024 x 768: a scale of 1.6.
        {1024, 768, 512, 384, {320, 240}},
        {1024, 768, 1023, 767, {639, 479}},
        {1024, 768, 8, 8, {5, 5}},
        // 1920 x 1080: picture 1440 wide from x = 240, scale 2.25.
        {1920, 1080, 240, 0, {0, 0}},
        {1920, 1080, 960, 540, {320, 240}},
        {1920, 1080, 1679, 1079, {639, 479}},
        {1920, 1080, 100, 540, {-63, 240}},  // on the left bar
        {1920, 1080, 239, 540, {-1, 240}},   // the bar's last column
        {1920, 1080, 1680, 540, {640, 240}}, // first column of the right bar
        {1920, 1080, 1900, 540, {737, 240}}, // on the right bar
        {1920, 1080, -300, -50, {-240, -23}}, // off the window altogether
    };
    for (const PointCase& c : cases) {
        EXPECT_EQ(WindowToPicture(c.X, c.Y, c.WindowW, c.WindowH, 640, 480), c.Expected)
            << c.WindowW << "x" << c.WindowH << " at " << c.X << "," << c.Y;
    }
}

TEST(WindowToPicture, EveryWindowPixelOfTheViewportLandsInsideThePicture) {
    // The presenter covers the viewport with picture pixels; the pointer must agree at its edges.
    for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{1366, 768}, std::pair{800, 600}}) {
        const TViewport v = FitPicture(w, h, 640, 480);
        const TPoint first = WindowToPicture(v.X, v.Y, w, h, 640, 480);
        const TPoint last = WindowToPicture(v.X + v.W - 1, v.Y + v.H - 1, w, h, 640, 480);
        const TPoint beyond = WindowToPicture(v.X + v.W, v.Y + v.H, w, h, 640, 480);
        EXPECT_EQ(first, (TPoint{0, 0})) << w << "x" << h;
        EXPECT_EQ(last, (TPoint{639, 479})) << w << "x" << h;
        EXPECT_EQ(beyond, (TPoint{640, 480})) << w << "x" << h;
    }
}

} // namespace
} // namespace yr::sdl
