/*
 * Turns an image into the bytes of a bitmap file, held in memory: file header, info header, then
 * the pixel rows. The sizes are worked out first because the headers state them ahead of the
 * pixels.
 */
#include "tools/artgen/BmpWriter.h"

#include <cstddef>

namespace artgen {

namespace {

// Lowest byte first, whatever the machine's own order: the pixel offset 54 in four bytes becomes
// 54, 0, 0, 0.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

constexpr std::uint32_t kFileHeaderBytes = 14;
constexpr std::uint32_t kInfoHeaderBytes = 40;
// 2835 pixels per metre is 72 dots per inch; readers ignore it but zero looks careless.
constexpr std::uint32_t kPixelsPerMetre = 2835;

} // namespace

std::vector<std::uint8_t> EncodeBmp24(const Image& image) {
    const auto width = static_cast<std::uint32_t>(image.Width());
    const auto height = static_cast<std::uint32_t>(image.Height());
    // Rounds up to a multiple of four: 50 pixels take 150 bytes, and 153 / 4 * 4 gives 152.
    const std::uint32_t rowBytes = (width * 3 + 3) / 4 * 4;
    const std::uint32_t pixelBytes = rowBytes * height;
    const std::uint32_t offset = kFileHeaderBytes + kInfoHeaderBytes;

    std::vector<std::uint8_t> out;
    out.reserve(offset + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    PutLe(out, offset + pixelBytes, 4);
    PutLe(out, 0, 4); // two reserved words
    PutLe(out, offset, 4);

    PutLe(out, kInfoHeaderBytes, 4);
    PutLe(out, width, 4);
    PutLe(out, height, 4); // positive height: bottom-up rows
    PutLe(out, 1, 2);      // planes
    PutLe(out, 24, 2);     // bits per pixel
    PutLe(out, 0, 4);      // no compression
    PutLe(out, pixelBytes, 4);
    PutLe(out, kPixelsPerMetre, 4);
    PutLe(out, kPixelsPerMetre, 4);
    PutLe(out, 0, 4); // no palette
    PutLe(out, 0, 4);

    // Must run from the last row up, to match the positive height in the header; otherwise the
    // picture shows upside down.
    for (int y = image.Height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.Width(); ++x) {
            const Rgb c = image.At(x, y);
            out.push_back(c.B);
            out.push_back(c.G);
            out.push_back(c.R);
        }
        for (std::uint32_t pad = width * 3; pad < rowBytes; ++pad) {
            out.push_back(0);
        }
    }
    return out;
}

} // namespace artgen
