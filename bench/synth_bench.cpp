// The synthesiser at work: every effect made from its recipe (what the browser does after
// start-up) and the whole winter tune rendered from its notes (when the player turns it on).
// The goals compare the time with how long the sound plays.
#include "fx/SoundEffects.h"
#include "fx/WinterTune.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace yr::bench {
namespace {

void BM_MakeAllSoundEffects(benchmark::State& state) {
    std::size_t samples = 0;
    for (auto _ : state) {
        const std::vector<TSoundEffect> all = MakeAllSoundEffects();
        samples = 0;
        for (const TSoundEffect& e : all) samples += e.Samples.size();
        benchmark::DoNotOptimize(samples);
    }
    state.counters["seconds_of_sound"] = static_cast<double>(samples) / 48000.0;
}
BENCHMARK(BM_MakeAllSoundEffects)->Unit(benchmark::kMillisecond);

void BM_RenderWinterTune(benchmark::State& state) {
    for (auto _ : state) {
        const std::vector<std::int16_t> tune = RenderWinterTune();
        benchmark::DoNotOptimize(tune.data());
    }
    state.counters["seconds_of_sound"] = static_cast<double>(kWinterTuneSamples) / 48000.0;
}
BENCHMARK(BM_RenderWinterTune)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace yr::bench
