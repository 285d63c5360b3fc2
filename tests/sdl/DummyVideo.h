#pragma once
// SDL video on its "dummy" driver: real windows, renderers and event queue, no display. The
// window's framebuffer stays readable, so a test sees what a frame put on the screen.
#include <SDL.h>

#include <gtest/gtest.h>

namespace yr::sdl {

class DummyVideo {
public:
    DummyVideo() {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        ok_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        EXPECT_TRUE(ok_) << SDL_GetError();
    }
    ~DummyVideo() {
        if (ok_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    DummyVideo(const DummyVideo&) = delete;
    DummyVideo& operator=(const DummyVideo&) = delete;
    [[nodiscard]] bool Ok() const { return ok_; }

private:
    bool ok_ = false;
};

} // namespace yr::sdl
