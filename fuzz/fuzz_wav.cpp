// Arbitrary bytes into the WAV reader. Refusing with EPlatformError is the only acceptable
// failure; any other exception, a sanitizer report or samples that do not survive writing and
// reading back stop the fuzzer.
#include "platform/Wav.h"

#include "platform/Errors.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const yr::TSamples samples = yr::DecodeWav({data, size}, "fuzz.wav");
        // Never more samples than the file had bytes for.
        if (samples.size() * 2 > size) std::abort();
        if (yr::DecodeWav(yr::EncodeWav(samples), "fuzz.wav") != samples) std::abort();
    } catch (const yr::EPlatformError&) {
    }
    return 0;
}
