// The display on SDL's dummy video driver, whose desktop is 1024 x 768: window and full-screen
// modes on one window, the window scale, bursts of mode toggles, and the scaled picture as it
// reaches the window's framebuffer.
#include "DummyVideo.h"

#include "platform/Errors.h"
#include "platform/Input.h"
#include "platform/NullPlatform.h"
#include "platform/Surface.h"
#include "platform/Timer.h"
#include "platform/sdl/MessageLoop.h"
#include "platform/sdl/PointerMapping.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/WindowScale.h"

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

// A picture in which every pixel differs from each of its four neighbours, so a square of
// window pixels that strays by one into the next picture pixel shows.
std::uint16_t PixelColour(int x, int y) {
    return static_cast<std::uint16_t>(((x % 32) << 11) | (((x / 32 + y / 32 * 20) % 64) << 5) | (y % 32));
}

TSurface PixelPicture() {
    TSurface s(nullptr, kScreenWidth, kScreenHeight);
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) s.Row(y)[x] = PixelColour(x, y);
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
    // Every picture pixel fills exactly one `factor` x `factor` square of the window.
    void ExpectWholeSquares(const SdlDisplay& display, int factor) const {
        SDL_Surface* fb = SDL_GetWindowSurface(display.Window());
        ASSERT_NE(fb, nullptr) << SDL_GetError();
        ASSERT_EQ(fb->w, kScreenWidth * factor);
        ASSERT_EQ(fb->h, kScreenHeight * factor);
        for (int wy = 0; wy < fb->h; ++wy) {
            for (int wx = 0; wx < fb->w; ++wx) {
                Uint32 pixel = 0;
                std::memcpy(&pixel,
                            static_cast<const Uint8*>(fb->pixels) + wy * fb->pitch + wx * fb->format->BytesPerPixel,
                            fb->format->BytesPerPixel);
                TColor24 c;
                SDL_GetRGB(pixel, fb->format, &c.R, &c.G, &c.B);
                ASSERT_EQ(c, FromRgb565(PixelColour(wx / factor, wy / factor)))
                    << "window pixel " << wx << "," << wy << " at scale " << factor;
            }
        }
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
    EXPECT_FALSE(display_.FullScreen());
    // The window follows before the next frame.
    ASSERT_TRUE(display_.CanDraw());
    EXPECT_EQ(display_.Window(), first);
    EXPECT_EQ(SDL_GetWindowFlags(first) & SDL_WINDOW_FULLSCREEN, 0u);
    EXPECT_EQ(SDL_GetWindowFlags(first) & SDL_WINDOW_RESIZABLE, 0u);
    EXPECT_EQ(WindowSize(), (std::pair{640, 480}));
    EXPECT_EQ(std::string(SDL_GetWindowTitle(first)), "Yulerunner 2006");
    display_.Present(BlockPicture());
    ExpectPictureScaledInto(640, 480);

    display_.Initialize(Request(true));
    ASSERT_TRUE(display_.CanDraw());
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

TEST_F(DisplayOnDummyVideo, AScaledWindowIsAWholeMultipleWithEveryPixelASharpSquare) {
    for (const int factor : {1, 2, 3}) {
        SdlDisplay display;
        display.SetWindowScale(factor);
        display.Initialize(Request(false));
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(display.Window(), &w, &h);
        EXPECT_EQ(std::pair(w, h), std::pair(640 * factor, 480 * factor));
        ASSERT_TRUE(display.CanDraw());
        display.Present(PixelPicture());
        ExpectWholeSquares(display, factor);
    }
}

TEST_F(DisplayOnDummyVideo, LeavingFullScreenGivesBackTheScaledWindow) {
    display_.SetWindowScale(2);
    display_.Initialize(Request(true));
    EXPECT_EQ(WindowSize(), (std::pair{1024, 768}));
    display_.Initialize(Request(false));
    ASSERT_TRUE(display_.CanDraw());
    EXPECT_EQ(WindowSize(), (std::pair{1280, 960}));
    display_.Present(PixelPicture());
    ExpectWholeSquares(display_, 2);
    display_.Initialize(Request(true));
    ASSERT_TRUE(display_.CanDraw());
    EXPECT_EQ(WindowSize(), (std::pair{1024, 768}));
}

TEST_F(DisplayOnDummyVideo, AnAutomaticScaleComesFromTheDesktopsUsableArea) {
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    const std::int32_t expected = AutoWindowScale(usable.w, usable.h, kScreenWidth, kScreenHeight);
    display_.SetWindowScale(kAutoWindowScale);
    EXPECT_EQ(display_.WindowScale(), expected);
    display_.Initialize(Request(false));
    EXPECT_EQ(WindowSize(), (std::pair{640 * expected, 480 * expected}));
}

TEST_F(DisplayOnDummyVideo, ABurstOfTogglesSwitchesTheWindowAtMostOnce) {
    struct Case {
        bool StartFullScreen;
        int Toggles;
        std::uint64_t Switches;
    };
    const Case cases[] = {{true, 200, 0}, {true, 201, 1}, {false, 200, 0}, {false, 201, 1}, {false, 1, 1}};
    for (const Case& c : cases) {
        SdlDisplay display;
        display.Initialize(Request(c.StartFullScreen));
        bool fullScreen = c.StartFullScreen;
        for (int i = 0; i < c.Toggles; ++i) {
            fullScreen = !fullScreen;
            display.Initialize(Request(fullScreen));
        }
        EXPECT_EQ(display.FullScreen(), fullScreen);
        EXPECT_EQ(display.ModeSwitches(), 0u) << "nothing switches before the next frame";
        ASSERT_TRUE(display.CanDraw());
        display.Present(BlockPicture());
        ASSERT_TRUE(display.CanDraw());
        EXPECT_EQ(display.ModeSwitches(), c.Switches) << c.Toggles << " toggles";
        const bool shownFullScreen = (SDL_GetWindowFlags(display.Window()) & SDL_WINDOW_FULLSCREEN) != 0;
        EXPECT_EQ(shownFullScreen, fullScreen) << c.Toggles << " toggles";
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(display.Window(), &w, &h);
        EXPECT_EQ(std::pair(w, h), fullScreen ? std::pair(1024, 768) : std::pair(640, 480)) << c.Toggles << " toggles";
    }
}

// The game's Alt+Enter handler in miniature, run as the game runs it: the presses that came
// since the last tick reach the handler (stop the timer, flip the mode, initialise the display
// again, start the timer) at the start of the next tick, which then draws a frame.
class TogglingGame final : public ITickTarget {
public:
    TogglingGame(SdlDisplay& display, int framesToRun) : dx_(display, nullptr), framesToRun_(framesToRun) {
        dx_.FullScreen = false;
        dx_.Initialize(TFormSettings{});
        timer_.SetInterval(25);
    }
    [[nodiscard]] TTickSchedule Schedule() const override {
        return TTickSchedule{.Running = timer_.Enabled(), .Interval = timer_.Interval(), .Generation = timer_.Generation()};
    }
    void KeyDown(std::uint16_t key, TShiftState shift) override {
        if (key == vk::Return && shift.Alt) ++queued_;
    }
    void Click() override {}
    void Tick() override {
        dx_.Feed(dx_.Backend().Poll());
        for (; queued_ > 0; --queued_) Toggle();
        if (!dx_.CanDraw()) return;
        dx_.Flip();
        if (++frames == framesToRun_) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    }

    int toggles = 0;
    int frames = 0;

private:
    void Toggle() {
        timer_.SetEnabled(false);
        dx_.FullScreen = !dx_.FullScreen;
        dx_.Initialize(TFormSettings{});
        ++toggles;
        timer_.SetEnabled(true);
    }

    TDXDraw dx_;
    TTimer timer_;
    int framesToRun_;
    int queued_ = 0;
};

TEST_F(DisplayOnDummyVideo, HeldAltEnterThroughTheMessageLoopRunsEveryHandlerButSwitchesOnce) {
    for (const int presses : {200, 201}) {
        SdlDisplay display;
        TogglingGame game(display, 3);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        for (int i = 0; i < presses; ++i) {
            SDL_Event key{};
            key.type = SDL_KEYDOWN;
            key.key.state = SDL_PRESSED;
            key.key.repeat = i > 0 ? 1 : 0;
            key.key.keysym.sym = SDLK_RETURN;
            key.key.keysym.scancode = SDL_SCANCODE_RETURN;
            key.key.keysym.mod = KMOD_LALT;
            ASSERT_EQ(SDL_PushEvent(&key), 1) << SDL_GetError();
        }
        MessageLoop loop(display);
        EXPECT_EQ(loop.Run(game), 0);
        EXPECT_EQ(game.toggles, presses);
        EXPECT_EQ(game.frames, 3);
        EXPECT_EQ(display.ModeSwitches(), presses % 2 == 0 ? 0u : 1u) << presses;
        EXPECT_EQ((SDL_GetWindowFlags(display.Window()) & SDL_WINDOW_FULLSCREEN) != 0, presses % 2 == 1);
    }
}

// At scale 1 in a window a frame goes straight into the framebuffer, row by changed row; the
// framebuffer must still end up holding every frame whole, whatever drew in between.
TEST_F(DisplayOnDummyVideo, AWindowAtScaleOneAlwaysEndsUpShowingTheWholeFrame) {
    const auto expectShows = [&](const TSurface& picture, const char* when) {
        SCOPED_TRACE(when);
        SDL_Surface* fb = SDL_GetWindowSurface(display_.Window());
        ASSERT_NE(fb, nullptr) << SDL_GetError();
        ASSERT_EQ(fb->w, picture.Width());
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x)
                ASSERT_EQ(Shown(x, y), FromRgb565(picture.Row(y)[x])) << "pixel " << x << "," << y;
    };
    const auto scribble = [&] {
        SDL_Surface* fb = SDL_GetWindowSurface(display_.Window());
        ASSERT_NE(fb, nullptr);
        SDL_FillRect(fb, nullptr, SDL_MapRGB(fb->format, 255, 0, 255));
    };
    const TSurface first = PixelPicture();
    TSurface second = PixelPicture();
    for (const int y : {0, 1, 200, 479})
        for (int x = 0; x < second.Width(); x += 7) second.Row(y)[x] = 0xFFFF;

    display_.Initialize(Request(false));
    ASSERT_TRUE(display_.CanDraw());
    display_.Present(first);
    expectShows(first, "first frame");
    display_.Present(second);
    expectShows(second, "a few rows changed");

    // Full screen draws through the renderer; back in the window, nothing kept may be trusted.
    display_.Initialize(Request(true));
    ASSERT_TRUE(display_.CanDraw());
    display_.Present(first);
    display_.Initialize(Request(false));
    ASSERT_TRUE(display_.CanDraw());
    scribble();
    display_.Present(second);
    expectShows(second, "after full screen");

    // A window shown again, or of a new size, has lost its picture too.
    for (const Uint8 what : {Uint8{SDL_WINDOWEVENT_SHOWN}, Uint8{SDL_WINDOWEVENT_SIZE_CHANGED}}) {
        scribble();
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        display_.HandleEvent(event);
        display_.Present(second);
        expectShows(second, what == SDL_WINDOWEVENT_SHOWN ? "shown again" : "size changed");
    }
}

// A texture is 1.2 MB the picture goes through only on the renderer's path: a window at scale 1
// never reads one, so it holds none, from the first CanDraw on and after leaving full screen.
TEST_F(DisplayOnDummyVideo, OnlyTheRendererPathHoldsATexture) {
    const TSurface picture = BlockPicture();
    struct Step {
        const char* What;
        bool FullScreen;
        std::int32_t Scale;
        bool Texture;
    };
    // A new scale takes effect as the window mode is set up again, on the way out of full screen.
    const Step steps[] = {
        {"a window at scale 1", false, 1, false}, {"full screen", true, 1, true},
        {"back in the window", false, 1, false},  {"full screen again", true, 2, true},
        {"a window at scale 2", false, 2, true},  {"full screen once more", true, 1, true},
        {"scale 1 again", false, 1, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.What);
        display_.SetWindowScale(step.Scale);
        display_.Initialize(Request(step.FullScreen));
        ASSERT_TRUE(display_.CanDraw());
        EXPECT_EQ(display_.HoldsTexture(), step.Texture) << "after CanDraw";
        display_.Present(picture);
        EXPECT_EQ(display_.HoldsTexture(), step.Texture) << "after Present";
        const auto [w, h] = WindowSize();
        ExpectPictureScaledInto(w, h);
    }
}

TEST_F(DisplayOnDummyVideo, NothingToDrawOnBeforeInitialize) {
    EXPECT_FALSE(display_.CanDraw());
    EXPECT_FALSE(display_.HasFocus());
    display_.Present(BlockPicture()); // harmless
}

} // namespace
} // namespace yr::sdl
