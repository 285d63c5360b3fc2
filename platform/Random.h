#pragma once
// The game's random generator: PCG32 (XSH RR, 64-bit state), so a seed replays the same game
// with every compiler and standard library. Each game owns one; nothing here is shared.
#include <cstdint>

namespace yr {

class TRandomGenerator {
public:
    explicit TRandomGenerator(std::uint64_t seed = 0) { Seed(seed); }
    // `stream` picks one of 2^63 independent sequences; the game always uses the default one.
    void Seed(std::uint64_t seed, std::uint64_t stream = kDefaultStream);
    [[nodiscard]] std::uint32_t Next32();
    // A uniform integer from 0 to n - 1 (multiply-high of one 32-bit draw); 0 when n <= 0.
    // Always takes exactly one draw, so the sequence never depends on the bounds asked for.
    [[nodiscard]] std::int32_t Below(std::int32_t n);
    [[nodiscard]] std::uint64_t State() const { return state_; }

    static constexpr std::uint64_t kDefaultStream = 721347520444481703ULL;

private:
    std::uint64_t state_ = 0;
    std::uint64_t increment_ = (kDefaultStream << 1U) | 1U;
};

// A seed taken from the clock, for a start-up without a chosen seed.
[[nodiscard]] std::uint64_t ClockSeed();

} // namespace yr
