// One 40 x 40 sprite laid over its ground, leaving out the key colour, at a blend level: the
// game's KeyedBlend against SDL's own colour-keyed, alpha-modulated blit of the same pixels.
#include "GameRig.h"

#include "fx/GraphicFX.h"
#include "platform/Bitmap.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace yr::bench {
namespace {

struct TSurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using TSdlSurface = std::unique_ptr<SDL_Surface, TSurfaceFree>;

// The first frame of a real ghost strip, and a patch of the real maze to lay it on.
struct TSpriteAndGround {
    TBitmap Sprite{kSpriteSize, kSpriteSize};
    TBitmap Ground{kSpriteSize, kSpriteSize};
    TSpriteAndGround() {
        TBitmap strip;
        strip.LoadFromFile((std::filesystem::path(DataDir()) / "1.bmp").string());
        TBitmap maze;
        maze.LoadFromFile((std::filesystem::path(DataDir()) / "Maze.bmp").string());
        TCanvas(Sprite).CopyRect(Rect(0, 0, kSpriteSize, kSpriteSize), strip, Rect(0, 0, kSpriteSize, kSpriteSize));
        TCanvas(Ground).CopyRect(Rect(0, 0, kSpriteSize, kSpriteSize), maze, Rect(100, 60, 140, 100));
    }
};

const TSpriteAndGround& Pictures() {
    static const TSpriteAndGround pictures;
    return pictures;
}

// Our bitmaps keep blue, green, red in memory, which SDL calls BGR24.
TSdlSurface ToSdl(const TBitmap& bitmap) {
    TSdlSurface s{SDL_CreateRGBSurfaceWithFormat(0, bitmap.Width(), bitmap.Height(), 24, SDL_PIXELFORMAT_BGR24)};
    if (!s) return s;
    for (std::int32_t y = 0; y < bitmap.Height(); ++y)
        std::memcpy(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch, bitmap.ScanLine(y), bitmap.Stride());
    return s;
}

void BM_KeyedBlend(benchmark::State& state) {
    const auto level = static_cast<std::int32_t>(state.range(0));
    TBlendTable table;
    BuildBlendTable(table, 10);
    const TSpriteAndGround& p = Pictures();
    TBitmap target = p.Ground;
    for (auto _ : state) {
        KeyedBlend(table, target, p.Sprite, target, level, KeyColour);
        benchmark::DoNotOptimize(target.Bytes().data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSpriteSize * kSpriteSize);
}
BENCHMARK(BM_KeyedBlend)->Arg(5)->Arg(10);

void BM_SdlKeyedAlphaBlit(benchmark::State& state) {
    const auto level = static_cast<std::int32_t>(state.range(0));
    const TSpriteAndGround& p = Pictures();
    const TSdlSurface sprite = ToSdl(p.Sprite);
    const TSdlSurface target = ToSdl(p.Ground);
    if (!sprite || !target) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_SetColorKey(sprite.get(), SDL_TRUE, SDL_MapRGB(sprite->format, KeyColour.R, KeyColour.G, KeyColour.B));
    SDL_SetSurfaceAlphaMod(sprite.get(), static_cast<Uint8>(level * 255 / 10));
    SDL_SetSurfaceBlendMode(sprite.get(), SDL_BLENDMODE_BLEND);
    SDL_Rect place{0, 0, kSpriteSize, kSpriteSize};
    for (auto _ : state) {
        SDL_BlitSurface(sprite.get(), nullptr, target.get(), &place);
        benchmark::DoNotOptimize(target->pixels);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSpriteSize * kSpriteSize);
}
BENCHMARK(BM_SdlKeyedAlphaBlit)->Arg(5)->Arg(10);

} // namespace
} // namespace yr::bench
