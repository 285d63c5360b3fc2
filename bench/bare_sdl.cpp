// The least a program can do to show a 640 x 480 picture 40 times a second with SDL2: the
// baseline the real game's CPU use, start-up time and memory are measured against. It uses the
// path the game picks on a machine without a GPU (the software renderer, the window's
// framebuffer kept off OpenGL), a streaming 32-bit texture, and the game's way of waiting
// (sleep in SDL until the next 25 ms deadline or an event, dropping ticks that came a whole
// interval late). Two different frames, made once, take turns, so every frame is uploaded
// anew but making it costs nothing.
//
// Its first frame comes on the first tick of its 25 ms clock, one interval after it is ready,
// as the game's first frame comes with the game's first tick (which its rules put 1 + 25 ms
// after its loop starts); a start-up time measured to the first frame then counts the same
// thing in both. --first-frame-at-once shows a frame before the first interval instead, the
// soonest any program could show one.
//
//   bare_sdl [SECONDS] [--first-frame-at-once]
//                           runs until closed, or for SECONDS; YR_FRAME_LOG as in the game
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr Uint64 kIntervalMs = 25;

struct TWindowFree {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct TRendererFree {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct TTextureFree {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
struct TFileClose {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

class TSdlVideo {
public:
    TSdlVideo() : ok_(SDL_Init(SDL_INIT_VIDEO) == 0) {}
    ~TSdlVideo() { SDL_Quit(); }
    TSdlVideo(const TSdlVideo&) = delete;
    TSdlVideo& operator=(const TSdlVideo&) = delete;
    [[nodiscard]] bool Ok() const { return ok_; }

private:
    bool ok_;
};

int Fail(const char* what) {
    std::fprintf(stderr, "bare_sdl: %s: %s\n", what, SDL_GetError());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 0.0;
    bool firstFrameAtOnce = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--first-frame-at-once") == 0) firstFrameAtOnce = true;
        else seconds = std::atof(argv[i]);
    }
    std::unique_ptr<std::FILE, TFileClose> log;
    if (const char* path = std::getenv("YR_FRAME_LOG"); path != nullptr && *path != '\0') {
        log.reset(std::fopen(path, "w"));
        if (log) std::setvbuf(log.get(), nullptr, _IOLBF, 0);
    }

    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const TSdlVideo video;
    if (!video.Ok()) return Fail("SDL_Init");
    const std::unique_ptr<SDL_Window, TWindowFree> window{SDL_CreateWindow(
        "bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight, 0)};
    if (!window) return Fail("SDL_CreateWindow");
    const std::unique_ptr<SDL_Renderer, TRendererFree> renderer{
        SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE)};
    if (!renderer) return Fail("SDL_CreateRenderer");
    const std::unique_ptr<SDL_Texture, TTextureFree> texture{SDL_CreateTexture(
        renderer.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight)};
    if (!texture) return Fail("SDL_CreateTexture");

    std::vector<std::vector<Uint32>> frames(2, std::vector<Uint32>(static_cast<std::size_t>(kWidth) * kHeight));
    for (Uint32 f = 0; f < 2; ++f)
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                frames[f][static_cast<std::size_t>(y) * kWidth + x] =
                    ((static_cast<Uint32>(x) + 64 * f) & 0xFF) << 16 | (static_cast<Uint32>(y) & 0xFF) << 8 | (f * 200);
    const Uint64 start = SDL_GetTicks64();
    Uint64 next = firstFrameAtOnce ? start : start + kIntervalMs;
    for (Uint32 n = 0;; ++n) {
        for (;;) {
            const Uint64 now = SDL_GetTicks64();
            if (seconds > 0 && static_cast<double>(now - start) >= seconds * 1000.0) return 0;
            if (now >= next) break;
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, static_cast<int>(next - now)) != 0 && event.type == SDL_QUIT) return 0;
        }
        const std::vector<Uint32>& frame = frames[n % 2];
        SDL_UpdateTexture(texture.get(), nullptr, frame.data(), kWidth * 4);
        SDL_RenderClear(renderer.get());
        SDL_RenderCopy(renderer.get(), texture.get(), nullptr, nullptr);
        SDL_RenderPresent(renderer.get());
        if (log) {
            const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::system_clock::now().time_since_epoch());
            std::fprintf(log.get(), "%lld\n", static_cast<long long>(now.count()));
        }

        next += kIntervalMs;
        if (const Uint64 now = SDL_GetTicks64(); next <= now) next = now + kIntervalMs;
    }
}
