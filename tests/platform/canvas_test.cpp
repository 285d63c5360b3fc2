// Rectangles, bitmap copies and the 16-bit display surface.
#include "platform/Bitmap.h"
#include "platform/NullPlatform.h"
#include "platform/Rect.h"
#include "platform/Surface.h"

#include <gtest/gtest.h>

namespace yr {
namespace {

TEST(IntersectRect, EdgesThatOnlyMeetDoNotTouch) {
    struct Case {
        TRect a, b;
        bool touches;
        TRect overlap;
    };
    // Right and Bottom are exclusive, so {0,0,10,10} and {10,0,20,10} share no pixel, while
    // {9,9,10,10} still covers the single pixel (9,9).
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, true, {5, 5, 10, 10}},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, false, {}},
        {{0, 0, 10, 10}, {0, 10, 10, 20}, false, {}},
        {{0, 0, 10, 10}, {9, 9, 10, 10}, true, {9, 9, 10, 10}},
        {{0, 0, 10, 10}, {2, 2, 2, 8}, false, {}}, // empty rectangle
        {{5, 5, 1, 1}, {0, 0, 10, 10}, false, {}}, // inverted rectangle
        {{-50, -50, -10, -10}, {-20, -20, 0, 0}, true, {-20, -20, -10, -10}},
    };
    for (const Case& c : cases) {
        // Starts as a non-zero rectangle, so the cases that do not touch also prove that out is
        // overwritten with zeros.
        TRect out{1, 1, 1, 1};
        EXPECT_EQ(IntersectRect(out, c.a, c.b), c.touches);
        EXPECT_EQ(out, c.overlap);
    }
}

// Each pixel holds its own coordinates, so a copy that lands one pixel off shows up as a wrong
// colour. The casts wrap at 256, so larger sizes would repeat colours.
TBitmap Gradient(int w, int h) {
    TBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.SetPixel(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7});
    return b;
}

TEST(CanvasCopyRect, ClipsAgainstBothBitmapsAndNeverWritesOutside) {
    const TBitmap source = Gradient(50, 50);
    struct Case {
        TRect dest, src;
    };
    // Every rectangle is 40 by 40, so the copies shift pixels but never scale them. With
    // {10,-39,50,1} only row 0 is left, and with {620,0,680,40} nothing is.
    const Case cases[] = {{{0, 0, 40, 40}, {0, 0, 40, 40}},      {{-20, 5, 20, 45}, {-20, 5, 20, 45}},
                          {{30, 30, 70, 70}, {30, 30, 70, 70}},  {{620, 0, 680, 40}, {620, 0, 680, 40}},
                          {{10, -39, 50, 1}, {10, -39, 50, 1}},  {{0, 0, 40, 40}, {30, 30, 70, 70}},
                          {{-1000, -1000, -960, -960}, {0, 0, 40, 40}}};
    for (const Case& c : cases) {
        TBitmap target(50, 50);
        // Gradient always has 7 as its third value, so no copied pixel can be mistaken for this
        // background.
        target.Fill({1, 2, 3});
        TCanvas(target).CopyRect(c.dest, source, c.src);
        for (int y = 0; y < 50; ++y) {
            for (int x = 0; x < 50; ++x) {
                // Works back from a target pixel to its source pixel. With dest.Left 0 and
                // src.Left 30, x 19 reads column 49, while x 20 would read column 50 and must keep
                // the background.
                const int sx = x - c.dest.Left + c.src.Left;
                const int sy = y - c.dest.Top + c.src.Top;
                const bool inside = x >= c.dest.Left && x < c.dest.Right && y >= c.dest.Top && y < c.dest.Bottom &&
                                    sx >= 0 && sx < 50 && sy >= 0 && sy < 50;
                const TColor24 want = inside ? source.Pixel(sx, sy) : TColor24{1, 2, 3};
                ASSERT_EQ(target.Pixel(x, y), want) << "at " << x << "," << y;
            }
        }
    }
}

TEST(CanvasDraw, LeavesOutTheTransparentColourOnlyWhenAsked) {
    TBitmap picture(2, 1);
    picture.SetPixel(0, 0, {5, 255, 255});
    picture.SetPixel(1, 0, {9, 9, 9});
    TBitmap target(4, 4);
    target.Fill({1, 1, 1});
    TCanvas(target).Draw(3, 3, picture); // half of it hangs off the corner
    EXPECT_EQ(target.Pixel(3, 3), (TColor24{5, 255, 255}));
    picture.Transparent = true;
    picture.TransparentColor = {5, 255, 255};
    target.Fill({1, 1, 1});
    // One column to the left, the picture loses its transparent pixel to clipping and its second
    // pixel lands at (0, 0).
    TCanvas(target).Draw(-1, 0, picture);
    EXPECT_EQ(target.Pixel(0, 0), (TColor24{9, 9, 9}));
    TCanvas(target).Draw(2, 2, picture);
    EXPECT_EQ(target.Pixel(2, 2), (TColor24{1, 1, 1}));
    EXPECT_EQ(target.Pixel(3, 2), (TColor24{9, 9, 9}));
}

TEST(Surface, ConvertsTo16BitsAndClips) {
    TSurface surface(nullptr, 8, 8);
    TBitmap b(4, 4);
    b.Fill({255, 128, 7});
    // The bitmap spans columns 6 to 9 and rows -2 to 1, so only columns 6 and 7 of rows 0 and 1
    // are painted; row 2 keeps its initial 0.
    surface.Draw(6, -2, b);
    EXPECT_EQ(surface.Row(0)[6], ToRgb565(255, 128, 7));
    EXPECT_EQ(surface.Row(2)[6], 0);
    // Green keeps 6 bits, so 128 becomes 32 of 63 and reads back as 130. Blue keeps 5 bits, so 7
    // drops to 0.
    EXPECT_EQ(surface.Pixel(7, 1), (TColor24{255, 130, 0}));
    EXPECT_EQ(FromRgb565(ToRgb565(0, 0, 0)), (TColor24{0, 0, 0}));
    EXPECT_EQ(FromRgb565(ToRgb565(255, 255, 255)), (TColor24{255, 255, 255}));
}

TEST(Surface, FrameRectOutlinesWithThePenAndLeavesTheInside) {
    TSurface surface(nullptr, 10, 10);
    surface.PenColor = {255, 0, 0};
    surface.FrameRect({2, 3, 6, 8});
    const std::uint16_t red = ToRgb565(255, 0, 0);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const bool inBox = x >= 2 && x < 6 && y >= 3 && y < 8;
            // The last column and row inside the box are 5 and 7, one less than Right and Bottom.
            const bool edge = inBox && (x == 2 || x == 5 || y == 3 || y == 7);
            EXPECT_EQ(surface.Row(y)[x] == red, edge) << x << "," << y;
        }
    }
    surface.FrameRect({-5, -5, 20, 20}); // off the surface on every side: nothing breaks
}

TEST(Surface, TextGoesThroughTheRendererWithTheCurrentFont) {
    // Declared before the surface, which holds a pointer to it, so it is destroyed after the
    // surface.
    RecordingTextRenderer text;
    TSurface surface(&text);
    surface.Font.Color = {1, 2, 3};
    surface.TextOut(5, 6, "hello");
    // Stops the test here if nothing was recorded, since calls[0] below would be out of range.
    ASSERT_EQ(text.calls.size(), 1u);
    EXPECT_EQ(text.calls[0].Text, "hello");
    EXPECT_EQ(text.calls[0].X, 5);
    EXPECT_EQ(text.calls[0].Font.Color, (TColor24{1, 2, 3}));
}

} // namespace
} // namespace yr
