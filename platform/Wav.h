#pragma once
// Reading and writing the one WAV format the game's sounds come in: RIFF, PCM, 16-bit signed
// little-endian, mono, kSoundSampleRate. Every field is checked before anything is copied, so a
// damaged or hostile file is an error with a clear message, never a crash or a huge allocation.
#include "platform/Sound.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace yr {

// The longest sound file the game takes. No effect comes near it; the cap only keeps a bad file
// from costing memory.
inline constexpr std::size_t kMaxWavFileBytes = 4u * 1024u * 1024u;

// The samples of a WAV file held in memory. `name` is used in error messages. Raises
// EPlatformError for anything but the game's format. Chunks other than "fmt " and "data" are
// skipped, as the format allows.
[[nodiscard]] TSamples DecodeWav(std::span<const std::uint8_t> bytes, const std::string& name);

// Reads at most kMaxWavFileBytes of the file at `path` and decodes it. Errors name `path`.
[[nodiscard]] TSamples ReadWavFile(const std::string& path);

// A whole WAV file of `samples` in the game's format. Raises EPlatformError when the samples
// are more than the format's 32-bit sizes can hold.
[[nodiscard]] std::vector<std::uint8_t> EncodeWav(std::span<const std::int16_t> samples);

} // namespace yr
