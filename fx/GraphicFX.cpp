#include "fx/GraphicFX.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstring>

namespace yr {

TBlendTable BlendTable;

void BuildBlendTable(std::int32_t levels) {
    levels = std::max(levels, 1);
    BlendTable.Levels = levels;
    BlendTable.Entries.assign(static_cast<std::size_t>(levels + 1) * 65536u, 0);
    std::uint8_t* out = BlendTable.Entries.data();
    const double divisor = levels;
    for (std::int32_t i = 0; i <= levels; ++i) {
        for (std::int32_t s = 0; s < 256; ++s) {
            for (std::int32_t b = 0; b < 256; ++b) {
                // nearbyint rounds in the current mode, which is to nearest with ties to even.
                const double value = static_cast<double>(i * s + (levels - i) * b) / divisor;
                *out++ = static_cast<std::uint8_t>(std::nearbyint(value));
            }
        }
    }
}

namespace {

inline bool IsKey(const std::uint8_t* p, TRGB key) { return p[0] == key.B && p[1] == key.G && p[2] == key.R; }

} // namespace

void KeyedBlend(const TBitmap& back, const TBitmap& sprite, TBitmap& target, std::int32_t level, TRGB key) {
    if (!BlendTable.Built()) BuildBlendTable(10);
    level = std::clamp(level, 0, BlendTable.Levels);
    const std::int32_t width = std::min({sprite.Width(), back.Width(), target.Width()});
    const std::int32_t height = std::min({sprite.Height(), back.Height(), target.Height()});
    if (width <= 0 || height <= 0) return;
    const std::uint8_t* plane = BlendTable.Plane(level);
    const bool opaque = level == BlendTable.Levels;
    const bool invisible = level == 0;
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* b = back.ScanLine(y);
        const std::uint8_t* s = sprite.ScanLine(y);
        std::uint8_t* t = target.ScanLine(y);
        if (invisible) {
            if (t != b) std::memcpy(t, b, static_cast<std::size_t>(width) * 3);
            continue;
        }
        for (std::int32_t x = 0; x < width; ++x, b += 3, s += 3, t += 3) {
            if (IsKey(s, key)) {
                t[0] = b[0];
                t[1] = b[1];
                t[2] = b[2];
            } else if (opaque) {
                t[0] = s[0];
                t[1] = s[1];
                t[2] = s[2];
            } else {
                t[0] = plane[s[0] * 256 + b[0]];
                t[1] = plane[s[1] * 256 + b[1]];
                t[2] = plane[s[2] * 256 + b[2]];
            }
        }
    }
}

void KeyedInvert(TBitmap& bitmap, TRGB key) {
    for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
        std::uint8_t* p = bitmap.ScanLine(y);
        for (std::int32_t x = 0; x < bitmap.Width(); ++x, p += 3) {
            if (IsKey(p, key)) continue;
            p[0] = static_cast<std::uint8_t>(~p[0]);
            p[1] = static_cast<std::uint8_t>(~p[1]);
            p[2] = static_cast<std::uint8_t>(~p[2]);
        }
    }
}

} // namespace yr
