/*
 * Builds a WAV file front to back in one vector: header fields first, then the samples, with tags
 * written as characters and numbers low byte first. Both size fields come from the sample count,
 * which is known before anything is written.
 */
#include "tools/soundgen/WavFile.h"

#include "fx/Synth.h"

#include <string_view>

namespace soundgen {

namespace {

// Appends the low bytes of value, lowest first: 48000 is 0xBB80, so four bytes give 80 BB 00 00.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void PutTag(std::vector<std::uint8_t>& out, std::string_view tag) {
    for (const char c : tag) {
        out.push_back(static_cast<std::uint8_t>(c));
    }
}

} // namespace

std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& samples) {
    constexpr std::uint32_t kChannels = 1;
    constexpr std::uint32_t kBits = 16;
    constexpr std::uint32_t kBlock = kChannels * kBits / 8;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * kBlock);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Leaves out the tag and this field, 8 of the 44 header bytes: 100 samples give 236.
    PutLe(out, 36 + dataBytes, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLe(out, 16, 4);                 // the size of a plain PCM format chunk
    PutLe(out, 1, 2);                  // PCM
    PutLe(out, kChannels, 2);
    PutLe(out, yr::kSynthRate, 4);
    PutLe(out, yr::kSynthRate * kBlock, 4); // bytes a second
    PutLe(out, kBlock, 2);
    PutLe(out, kBits, 2);
    PutTag(out, "data");
    PutLe(out, dataBytes, 4);
    for (const std::int16_t s : samples) {
        PutLe(out, static_cast<std::uint16_t>(s), 2);
    }
    return out;
}

} // namespace soundgen
