#include "fx/GraphicFX.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace yr {

namespace {

// Every entry of the table is nearbyint(n / L) for n = i*s + (L-i)*b, which integer arithmetic
// gets exactly: q = (n + L/2) / L, the division done as a multiply by ceil(65536 / L) and a
// shift, one less for a tie (even L) when q is odd. The table stays the definition:
// BuildBlendTable checks this against every entry, and KeyedBlend uses it only for a table it
// matched.
inline std::uint32_t ArithmeticEntry(const TBlendArithmetic& m, std::uint32_t levels, std::uint32_t level,
                                     std::uint32_t s, std::uint32_t b) {
    const std::uint32_t n = level * s + (levels - level) * b + m.Half;
    const std::uint32_t q = (n * m.Multiplier) >> 16;
    return q - (static_cast<std::uint32_t>(n == q * levels) & q & m.TieMask);
}

} // namespace

void BuildBlendTable(TBlendTable& BlendTable, std::int32_t levels) {
    levels = std::max(levels, 1);
    BlendTable.levels_ = levels;
    BlendTable.entries_.assign(static_cast<std::size_t>(levels + 1) * 65536u, 0);
    std::uint8_t* out = BlendTable.entries_.data();
    const double divisor = levels;
    const auto l = static_cast<std::uint32_t>(levels);
    const TBlendArithmetic math{(65536u + l - 1) / l, l / 2, (l % 2 == 0) ? 1u : 0u};
    // Sixteen bits hold n only while 255 * L + L/2 does.
    bool mathMatches = levels <= 255;
    for (std::int32_t i = 0; i <= levels; ++i) {
        for (std::int32_t s = 0; s < 256; ++s) {
            for (std::int32_t b = 0; b < 256; ++b) {
                // nearbyint rounds in the current mode, which is to nearest with ties to even.
                const double value = static_cast<double>(i * s + (levels - i) * b) / divisor;
                *out = static_cast<std::uint8_t>(std::nearbyint(value));
                mathMatches = mathMatches && ArithmeticEntry(math, l, static_cast<std::uint32_t>(i),
                                                             static_cast<std::uint32_t>(s),
                                                             static_cast<std::uint32_t>(b)) == *out;
                ++out;
            }
        }
    }
    BlendTable.arithmetic_ = math;
    BlendTable.arithmeticMatches_ = mathMatches;
}

namespace {

inline bool IsKey(const std::uint8_t* p, TRGB key) { return p[0] == key.B && p[1] == key.G && p[2] == key.R; }

} // namespace

namespace {

// A row by the table: the definition of the blend, used wherever the fast row below is not.
void BlendRowByTable(const std::uint8_t* plane, bool opaque, TRGB key, const std::uint8_t* s, const std::uint8_t* b,
                     std::uint8_t* t, std::int32_t width) {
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

#if defined(__x86_64__) && defined(__GNUC__)
#define YR_BLEND_AVX2 1

struct TRowBlend {
    std::uint32_t Key = 0; // blue | green << 8 | red << 16, as the pixel reads as a little-endian word
    std::uint16_t Level = 0;
    std::uint16_t Rest = 0; // L - level
    std::uint16_t Half = 0;
    std::uint16_t Multiplier = 0;
    std::uint16_t Levels = 0;
    std::uint16_t TieMask = 0;
    bool Opaque = false;
};

struct TMixConstants {
    __m256i Level, Rest, Half, Multiplier, Levels, TieMask;
};

// TBlendArithmetic on sixteen channels held in 16-bit lanes.
__attribute__((target("avx2"), always_inline)) inline __m256i Mix(const TMixConstants& c, __m256i s, __m256i b) {
    const __m256i n = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(s, c.Level), _mm256_mullo_epi16(b, c.Rest)),
                                       c.Half);
    const __m256i q = _mm256_mulhi_epu16(n, c.Multiplier);
    const __m256i tie = _mm256_and_si256(_mm256_cmpeq_epi16(n, _mm256_mullo_epi16(q, c.Levels)),
                                         _mm256_and_si256(q, c.TieMask));
    return _mm256_sub_epi16(q, tie);
}

// Eight pixels at a time: each widened to a 32-bit lane (blue, green, red, 0) for the key test,
// its channels mixed in 16-bit lanes by TBlendArithmetic, then packed back to 24 bits. Every load and
// store stays inside the eight pixels' 24 bytes, so back and target may be the same row.
// Returns how many pixels it did; the caller finishes the row.
__attribute__((target("avx2"))) std::int32_t BlendRowAvx2(const TRowBlend& r, const std::uint8_t* s,
                                                          const std::uint8_t* b, std::uint8_t* t, std::int32_t width) {
    // Lane 0 holds pixels 0-3 loaded from byte 0, lane 1 pixels 4-7 loaded from byte 8.
    const __m256i widen = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, //
                                           4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
    const __m256i narrow = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, //
                                            0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
    const __m256i key = _mm256_set1_epi32(static_cast<int>(r.Key));
    const TMixConstants constants{_mm256_set1_epi16(static_cast<short>(r.Level)),
                                  _mm256_set1_epi16(static_cast<short>(r.Rest)),
                                  _mm256_set1_epi16(static_cast<short>(r.Half)),
                                  _mm256_set1_epi16(static_cast<short>(r.Multiplier)),
                                  _mm256_set1_epi16(static_cast<short>(r.Levels)),
                                  _mm256_set1_epi16(static_cast<short>(r.TieMask))};
    const __m256i zero = _mm256_setzero_si256();
    std::int32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        const std::uint8_t* sp = s + 3 * x;
        const std::uint8_t* bp = b + 3 * x;
        const __m256i sv = _mm256_shuffle_epi8(
            _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(sp + 8), reinterpret_cast<const __m128i*>(sp)), widen);
        const __m256i bv = _mm256_shuffle_epi8(
            _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(bp + 8), reinterpret_cast<const __m128i*>(bp)), widen);
        __m256i mixed = sv;
        if (!r.Opaque) {
            const TMixConstants& c = constants;
            mixed = _mm256_packus_epi16(Mix(c, _mm256_unpacklo_epi8(sv, zero), _mm256_unpacklo_epi8(bv, zero)),
                                        Mix(c, _mm256_unpackhi_epi8(sv, zero), _mm256_unpackhi_epi8(bv, zero)));
        }
        const __m256i shown = _mm256_blendv_epi8(mixed, bv, _mm256_cmpeq_epi32(sv, key));
        const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(shown, narrow), join);
        std::uint8_t* tp = t + 3 * x;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(tp), _mm256_castsi256_si128(packed));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(tp + 16), _mm256_extracti128_si256(packed, 1));
    }
    return x;
}

bool CpuHasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// True when the byte ranges [a, a + n) and [b, b + n) share a byte.
bool Overlap(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
    const auto x = reinterpret_cast<std::uintptr_t>(a);
    const auto y = reinterpret_cast<std::uintptr_t>(b);
    return x < y + n && y < x + n;
}
#else
#define YR_BLEND_AVX2 0
#endif

} // namespace

void KeyedBlend(const TBlendTable& table, TConstBitmapView back, TConstBitmapView sprite, TBitmapView target,
                std::int32_t level, TRGB key) {
    level = std::clamp(level, 0, table.Levels());
    const std::int32_t width = std::min({sprite.Width, back.Width, target.Width});
    const std::int32_t height = std::min({sprite.Height, back.Height, target.Height});
    if (width <= 0 || height <= 0) return;
    const bool opaque = level == table.Levels();
    const bool invisible = level == 0;
#if YR_BLEND_AVX2
    // The arithmetic stands in for the table only where it was checked against this table.
    const TBlendArithmetic* math = table.Arithmetic();
    const bool fast = !invisible && CpuHasAvx2() && (opaque || math != nullptr);
    const TBlendArithmetic none{};
    const TBlendArithmetic& m = math != nullptr ? *math : none;
    const TRowBlend rowBlend{static_cast<std::uint32_t>(key.B) | (static_cast<std::uint32_t>(key.G) << 8) |
                                 (static_cast<std::uint32_t>(key.R) << 16),
                             static_cast<std::uint16_t>(level),
                             static_cast<std::uint16_t>(table.Levels() - level),
                             static_cast<std::uint16_t>(m.Half),
                             static_cast<std::uint16_t>(m.Multiplier),
                             static_cast<std::uint16_t>(table.Levels()),
                             static_cast<std::uint16_t>(m.TieMask),
                             opaque};
#endif
    const auto rowBytes = static_cast<std::size_t>(width) * 3;
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* b = back.ScanLine(y);
        const std::uint8_t* s = sprite.ScanLine(y);
        std::uint8_t* t = target.ScanLine(y);
        if (invisible) {
            if (t != b) std::memmove(t, b, rowBytes);
            continue;
        }
        std::int32_t done = 0;
#if YR_BLEND_AVX2
        // Eight pixels are read whole before any is written, so target may be back itself;
        // any other overlap goes pixel by pixel.
        if (fast && !Overlap(s, t, rowBytes) && (t == b || !Overlap(b, t, rowBytes)))
            done = BlendRowAvx2(rowBlend, s, b, t, width);
#endif
        BlendRowByTable(table.Plane(level), opaque, key, s + 3 * done, b + 3 * done, t + 3 * done, width - done);
    }
}

void KeyedBlend(const TBlendTable& table, const TBitmap& back, const TBitmap& sprite, TBitmap& target,
                std::int32_t level, TRGB key) {
    KeyedBlend(table, back.View(), sprite.View(), target.View(), level, key);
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
