// Arbitrary bytes into the BMP decoder. Refusing with EPlatformError is the only acceptable
// failure; any other exception, a sanitizer report or a broken bitmap stops the fuzzer.
#include "platform/BmpReader.h"

#include "platform/Errors.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const yr::TBitmap bitmap = yr::DecodeBmp({data, size}, "fuzz.bmp");
        const bool sane = bitmap.Width() >= 1 && bitmap.Width() <= yr::kMaxBmpSide && bitmap.Height() >= 1 &&
                          bitmap.Height() <= yr::kMaxBmpSide &&
                          bitmap.Bytes().size() == static_cast<std::size_t>(bitmap.Width()) * bitmap.Height() * 3;
        if (!sane) std::abort();
        // Small pictures also go through the writer and back, which must give them unchanged.
        if (bitmap.Width() * bitmap.Height() <= 64 * 64 &&
            !(yr::DecodeBmp(yr::EncodeBmp24(bitmap), "fuzz.bmp") == bitmap)) {
            std::abort();
        }
    } catch (const yr::EPlatformError&) {
    }
    return 0;
}
