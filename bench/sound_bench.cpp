// The mixer at work: one tick's samples (1200, 25 ms at 48 kHz) with every voice busy and the
// tune playing under them, as loud a moment as the game can make. At 40 ticks a second the
// share of a core is 40 times the time of one.
#include "platform/Mixer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace yr::bench {
namespace {

// Every effect as long as the longest may be (1.5 s), filled with a noise of full range, so no
// voice ends early and the limiter has work to do.
TSoundBank LoudBank() {
    TSoundBank bank;
    std::uint32_t x = 12345;
    const auto next = [&] {
        x = x * 1664525u + 1013904223u;
        return static_cast<std::int16_t>(x >> 16);
    };
    for (TSamples& s : bank.Effects) {
        s.resize(kSoundSampleRate * 3 / 2);
        for (std::int16_t& v : s) v = next();
    }
    bank.Tune.resize(kSoundSampleRate * 8);
    for (std::int16_t& v : bank.Tune) v = next();
    return bank;
}

void BM_MixTick(benchmark::State& state) {
    const auto voices = static_cast<std::size_t>(state.range(0));
    static const TSoundBank bank = LoudBank();
    TMixer mixer(bank);
    mixer.Apply(TSoundSettings{.Volume = 80, .Tune = true, .TuneVolume = 40});
    std::vector<std::int16_t> out(kSamplesPerTick);
    std::size_t next = 0;
    for (auto _ : state) {
        while (mixer.Playing() < voices) mixer.Start(static_cast<TSound>(next++ % kSoundCount));
        mixer.Mix(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = static_cast<double>(mixer.Playing());
}
BENCHMARK(BM_MixTick)->Arg(kMixerVoices)->Arg(1);

} // namespace
} // namespace yr::bench
