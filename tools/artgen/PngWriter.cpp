/*
 * Turns a square RGBA icon into a PNG file held in memory by calling libpng twice with the same
 * arguments: first without a buffer to learn the size, then into a vector of that size.
 */
#include "tools/artgen/PngWriter.h"

#include <png.h>

#include <stdexcept>
#include <string>

namespace artgen {

std::vector<std::uint8_t> EncodePng(const IconImage& icon) {
    // libpng's simplified interface: no callbacks and no longjmp, it reports by its return value.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(icon.Size);
    image.height = static_cast<png_uint_32>(icon.Size);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t bytes = 0;
    // Bytes a row, four for each pixel: a 48-pixel icon gives 192.
    const png_int_32 stride = icon.Size * 4;
    if (!png_image_write_to_memory(&image, nullptr, &bytes, 0, icon.Rgba.data(), stride, nullptr)) {
        throw std::runtime_error(std::string("libpng: ") + image.message);
    }
    std::vector<std::uint8_t> out(bytes);
    if (!png_image_write_to_memory(&image, out.data(), &bytes, 0, icon.Rgba.data(), stride, nullptr)) {
        throw std::runtime_error(std::string("libpng: ") + image.message);
    }
    // The second call leaves the count it wrote in bytes.
    out.resize(bytes);
    return out;
}

} // namespace artgen
