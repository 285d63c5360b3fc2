#pragma once
// The one sound format the game reads: RIFF WAV, 16-bit PCM, mono, 48000 Hz.
#include <cstdint>
#include <vector>

namespace soundgen {

// The whole file: the 44-byte header (RIFF, "fmt " and "data" chunks) and the samples,
// little-endian.
[[nodiscard]] std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& samples);

} // namespace soundgen
