// The display on SDL's dummy video driver, whose desktop is 1024 x 768: window and full-screen
// modes on one window, and the scaled picture as it reaches the window's framebuffer.
#include "DummyVideo.h"

#include "platform/Errors.h"
#include "platform/Surface.h"
#include "platform/sdl/PointerMapping.h"
#include "platform/sdl/SdlDisplay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

namespace yr::sdl {
namespace {

// A picture of 32 x 32 blocks, each its own colour, so a wrong offset or scale shows.
TColor24 BlockColour(int x, int y) {
    const int bx = x / 32;
    const int by = y / 32;
    return TColor24{static_cast<std::uint8_t>(bx * 12), static_cast<std::uint8_t>(by * 16),
                    static_cast<std::uint8_t>(((bx + by) % 2) * 200 + 40)};
}

TSurface BlockPicture() {
    TSurface s(nullptr, kScreenWidth, kScreenHeight);
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) s.Row(y)[x] = ToRgb565(BlockColour(x, y));
    return s;
}

TDisplayRequest Request(bool fullScreen) {
    TDisplayRequest r;
    r.FullScreen = fullScreen;
    r.Form.BorderStyle = fullScreen ? TBorderStyle::bsNone : TBorderStyle::bsDialog;
    return r;
}

class DisplayOnDummyVideo : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(video_.Ok()); }

    [[nodiscard]] std::pair<int, int> WindowSize() const {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(display_.Window(), &w, &h);
        return {w, h};
    }
    // The colour the last frame left at window pixel (x, y).
    [[nodiscard]] TColor24 Shown(int x, int y) const {
        SDL_Surface* fb = SDL_GetWindowSurface(display_.Window());
        EXPECT_NE(fb, nullptr) << SDL_GetError();
        Uint32 pixel = 0;
        std::memcpy(&pixel, static_cast<const Uint8*>(fb->pixels) + y * fb->pitch + x * fb->format->BytesPerPixel,
                    fb->format->BytesPerPixel);
        TColor24 c;
        SDL_GetRGB(pixel, fb->format, &c.R, &c.G, &c.B);
        return c;
    }
    // Every block's centre shows the block's colour at the place the viewport puts it.
    void ExpectPictureScaledInto(int windowW, int windowH) {
        const TViewport v = FitPicture(windowW, windowH, kScreenWidth, kScreenHeight);
        for (int by = 0; by < kScreenHeight / 32; ++by) {
            for (int bx = 0; bx < kScreenWidth / 32; ++bx) {
                const int px = bx * 32 + 16;
                const int py = by * 32 + 16;
                const int wx = v.X + px * v.W / kScreenWidth;
                const int wy = v.Y + py * v.H / kScreenHeight;
                const TColor24 expected = FromRgb565(ToRgb565(BlockColour(px, py)));
                ASSERT_EQ(Shown(wx, wy), expected) << "block " << bx << "," << by;
            }
        }
    }

    DummyVideo video_;
    SdlDisplay display_;
};

TEST_F(DisplayOnDummyVideo, FullScreenTakesTheDesktopAndScalesThePicture) {
    display_.Initialize(Request(true));
    ASSERT_NE(display_.Window(), nullptr);
    EXPECT_TRUE(display_.FullScreen());
    EXPECT_EQ(SDL_GetWindowFlags(display_.Window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_EQ(WindowSize(), (std::pair{1024, 768}));
    ASSERT_TRUE(display_.CanDraw());
    display_.Present(BlockPicture());
    ExpectPictureScaledInto(1024, 768);
}

TEST_F(DisplayOnDummyVideo, SwitchingModesReusesTheWindowAndRestoresItsSize) {
    display_.Initialize(Request(true));
    SDL_Window* const first = display_.Window();
    display_.Initialize(Request(false));
    EXPECT_EQ(display_.Window(), first);
    EXPECT_FALSE(display_.FullScreen());
    EXPECT_EQ(SDL_GetWindowFlags(first) & SDL_WINDOW_FULLSCREEN, 0u);
    EXPECT_EQ(SDL_GetWindowFlags(first) & SDL_WINDOW_RESIZABLE, 0u);
    EXPECT_EQ(WindowSize(), (std::pair{640, 480}));
    EXPECT_EQ(std::string(SDL_GetWindowTitle(first)), "Yulerunner 2006");
    ASSERT_TRUE(display_.CanDraw());
    display_.Present(BlockPicture());
    ExpectPictureScaledInto(640, 480);

    display_.Initialize(Request(true));
    EXPECT_EQ(display_.Window(), first);
    EXPECT_EQ(WindowSize(), (std::pair{1024, 768}));
    display_.Present(BlockPicture());
    ExpectPictureScaledInto(1024, 768);
}

TEST_F(DisplayOnDummyVideo, AWindowOfAnotherShapeShowsThePictureBetweenBlackBars) {
    // Our window never changes size by itself; a desktop that forces one must still get the
    // picture whole, centred, in 4:3.
    display_.Initialize(Request(false));
    for (const auto& [w, h] : {std::pair{1000, 480}, std::pair{640, 700}}) {
        SDL_SetWindowSize(display_.Window(), w, h);
        ASSERT_EQ(WindowSize(), (std::pair{w, h}));
        display_.Present(BlockPicture());
        ExpectPictureScaledInto(w, h);
        const TViewport v = FitPicture(w, h, kScreenWidth, kScreenHeight);
        ASSERT_TRUE(v.X > 0 || v.Y > 0);
        const TColor24 black{0, 0, 0};
        EXPECT_EQ(Shown(0, 0), black);
        EXPECT_EQ(Shown(w - 1, h - 1), black);
        EXPECT_EQ(Shown(v.X > 0 ? v.X - 1 : w / 2, v.Y > 0 ? v.Y - 1 : h / 2), black);
        EXPECT_EQ(Shown(v.X + v.W < w ? v.X + v.W : w / 2, v.Y + v.H < h ? v.Y + v.H : h / 2), black);
        EXPECT_NE(Shown(v.X, v.Y), black);
        EXPECT_NE(Shown(v.X + v.W - 1, v.Y + v.H - 1), black);
    }
}

TEST_F(DisplayOnDummyVideo, StartingInAWindowGivesTheClientSizeAndCaption) {
    TDisplayRequest r = Request(false);
    r.Form.Caption = "Caption under test";
    display_.Initialize(r);
    EXPECT_EQ(WindowSize(), (std::pair{640, 480}));
    EXPECT_EQ(std::string(SDL_GetWindowTitle(display_.Window())), "Caption under test");
}

TEST_F(DisplayOnDummyVideo, AModeTheDesktopCannotHoldIsRefusedWithTheRequestInTheMessage) {
    struct Case {
        int W, H, Bits;
        const char* Message;
    };
    const Case cases[] = {
        {2048, 1536, 16, "Display mode cannot be changed (2048x1536 16bit)"},
        {640, 480, 48, "Display mode cannot be changed (640x480 48bit)"},
    };
    for (const Case& c : cases) {
        TDisplayRequest r = Request(true);
        r.Width = c.W;
        r.Height = c.H;
        r.BitCount = c.Bits;
        try {
            display_.Initialize(r);
            ADD_FAILURE() << "no error for " << c.Message;
        } catch (const EPlatformError& e) {
            EXPECT_STREQ(e.what(), c.Message);
        }
    }
    // The refused requests left nothing half made; the standard mode still comes up.
    EXPECT_EQ(display_.Window(), nullptr);
    display_.Initialize(Request(true));
    EXPECT_TRUE(display_.CanDraw());
}

TEST_F(DisplayOnDummyVideo, ALostDeviceIsRebuiltAndDrawingGoesOn) {
    display_.Initialize(Request(false));
    display_.Present(BlockPicture());
    for (const Uint32 type : {Uint32{SDL_RENDER_TARGETS_RESET}, Uint32{SDL_RENDER_DEVICE_RESET}}) {
        SDL_Event lost{};
        lost.type = type;
        display_.HandleEvent(lost);
        ASSERT_TRUE(display_.CanDraw()) << type;
        TSurface black(nullptr);
        display_.Present(black);
        EXPECT_EQ(Shown(320, 240), (TColor24{0, 0, 0})) << type;
        display_.Present(BlockPicture());
        ExpectPictureScaledInto(640, 480);
    }
}

TEST_F(DisplayOnDummyVideo, NothingToDrawOnBeforeInitialize) {
    EXPECT_FALSE(display_.CanDraw());
    EXPECT_FALSE(display_.HasFocus());
    display_.Present(BlockPicture()); // harmless
}

} // namespace
} // namespace yr::sdl
