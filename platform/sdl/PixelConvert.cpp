#include "platform/sdl/PixelConvert.h"

#include "platform/Surface.h"

#include <array>
#include <memory>

namespace yr::sdl {
namespace {

// 65536 entries (256 KB): one load a pixel beats shifting and masking three channels.
using TWideTable = std::array<std::uint32_t, 65536>;

std::unique_ptr<TWideTable> BuildTable() {
    auto table = std::make_unique<TWideTable>();
    for (std::uint32_t p = 0; p < table->size(); ++p) {
        const TColor24 c = FromRgb565(static_cast<std::uint16_t>(p));
        (*table)[p] = (std::uint32_t{c.R} << 16) | (std::uint32_t{c.G} << 8) | c.B;
    }
    return table;
}

const TWideTable& WideTable() {
    static const std::unique_ptr<TWideTable> table = BuildTable();
    return *table;
}

} // namespace

void Rgb565ToXrgb8888(const std::uint16_t* source, std::uint32_t* target, std::size_t count) {
    const TWideTable& table = WideTable();
    for (std::size_t i = 0; i < count; ++i) target[i] = table[source[i]];
}

} // namespace yr::sdl
