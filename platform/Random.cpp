/*
 * Draws numbers by advancing a 64-bit state and scrambling its old value into 32 bits.
 */
#include "platform/Random.h"

#include <chrono>

namespace yr {

namespace {
constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
} // namespace

void TRandomGenerator::Seed(std::uint64_t seed, std::uint64_t stream) {
    // The increment must be odd for the state to run through all 2^64 values.
    increment_ = (stream << 1U) | 1U;
    state_ = 0;
    (void)Next32();
    state_ += seed;
    (void)Next32();
}

std::uint32_t TRandomGenerator::Next32() {
    const std::uint64_t old = state_;
    state_ = old * kMultiplier + increment_;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
    const auto rot = static_cast<std::uint32_t>(old >> 59U);
    // The mask turns a shift by 32, undefined here, into 0 when rot is 0.
    return (xorshifted >> rot) | (xorshifted << ((32U - rot) & 31U));
}

std::int32_t TRandomGenerator::Below(std::int32_t n) {
    const std::uint32_t draw = Next32();
    if (n <= 0) return 0;
    // With n = 6, a draw of 0x80000000 gives 3.
    return static_cast<std::int32_t>((static_cast<std::uint64_t>(draw) * static_cast<std::uint32_t>(n)) >> 32);
}

std::uint64_t ClockSeed() {
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
           static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

} // namespace yr
