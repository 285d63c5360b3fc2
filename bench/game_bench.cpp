// Whole game ticks against the baseline of copying one 640 x 480 x 24-bit frame, and how many
// ticks a second a headless game runs.
#include "GameRig.h"

#include "platform/sdl/PixelConvert.h"
#include "platform/sdl/TtfTextRenderer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace yr::bench {
namespace {

void BM_FrameMemcpy(benchmark::State& state) {
    const std::vector<std::uint8_t> from(640 * 480 * 3, 0x5A);
    std::vector<std::uint8_t> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(from.size()));
}
BENCHMARK(BM_FrameMemcpy);

// What the window adds to every tick: the 16-bit surface widened to the 32-bit texture.
void BM_PresentConvert(benchmark::State& state) {
    std::vector<std::uint16_t> from(640 * 480);
    for (std::size_t i = 0; i < from.size(); ++i) from[i] = static_cast<std::uint16_t>(i * 2654435761u >> 7);
    std::vector<std::uint32_t> to(from.size());
    for (auto _ : state) {
        for (std::size_t row = 0; row < 480; ++row) sdl::Rgb565ToXrgb8888(from.data() + row * 640, to.data() + row * 640, 640);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PresentConvert);

// A game over leaves the game standing still; a fresh game takes its place, untimed, so every
// timed tick is a game step.
void RunTicks(benchmark::State& state, ITextRenderer* text) {
    const auto ghosts = static_cast<std::int32_t>(state.range(0));
    std::uint64_t seed = 1;
    auto game = std::make_unique<TBenchGame>(ghosts, text, seed);
    std::int64_t restarts = 0;
    for (auto _ : state) {
        if (!game->Playing()) {
            state.PauseTiming();
            game = std::make_unique<TBenchGame>(ghosts, text, ++seed);
            ++restarts;
            state.ResumeTiming();
        }
        game->Tick();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["restarts"] = static_cast<double>(restarts);
}

void BM_GameTick(benchmark::State& state) {
    static sdl::TtfTextRenderer text;
    RunTicks(state, &text);
}
BENCHMARK(BM_GameTick)->Arg(4)->Arg(30);

// Headless runs draw no text unless they take a screenshot.
void BM_HeadlessTick(benchmark::State& state) { RunTicks(state, nullptr); }
BENCHMARK(BM_HeadlessTick)->Arg(4);

} // namespace
} // namespace yr::bench
