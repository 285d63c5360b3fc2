#include "platform/sdl/TtfTextRenderer.h"

#include "platform/Errors.h"
#include "platform/sdl/FontLocator.h"
#include "platform/sdl/SdlHandles.h"

#include <algorithm>
#include <cstddef>
#include <list>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace yr::sdl {
namespace {

// Point sizes are taken at 96 pixels per inch, the desktop convention the HUD was laid out for.
constexpr unsigned kDotsPerInch = 96;
// The size a font file is first opened at to see that FreeType can read it.
constexpr std::int32_t kProbePoints = 10;
// The HUD redraws a handful of short texts every tick, most of them unchanged; a small cache
// of rendered runs makes those free. Changing numbers pass through and age out.
constexpr std::size_t kRunCacheSize = 64;

// Where a run of pixels in one row of a rendered text has ink.
struct TSpan {
    std::int32_t Row = 0;
    std::int32_t Left = 0;
    std::int32_t Right = 0; // outside
};

// Coverage of a rendered text run: one byte a pixel, 255 where the glyph is solid, and the
// spans that hold any ink, so drawing skips the empty space between and around the glyphs.
struct TCoverage {
    std::int32_t W = 0;
    std::int32_t H = 0;
    std::vector<std::uint8_t> Alpha;
    std::vector<TSpan> Spans;
};

using TFontKey = std::tuple<std::string, std::int32_t, std::int32_t>; // path, face index, points
using TRunKey = std::tuple<TFontKey, std::string>;

struct TRunKeyHash {
    std::size_t operator()(const TRunKey& k) const {
        const auto& [font, text] = k;
        std::size_t h = std::hash<std::string>{}(std::get<0>(font));
        h = h * 31 + std::hash<std::int32_t>{}(std::get<1>(font));
        h = h * 31 + std::hash<std::int32_t>{}(std::get<2>(font));
        return h * 31 + std::hash<std::string>{}(text);
    }
};

std::string_view::size_type Utf8SequenceLength(std::string_view s, std::size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    std::size_t length = 0;
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0 && lead >= 0xC2) length = 2;
    else if ((lead & 0xF0) == 0xE0) length = 3;
    else if ((lead & 0xF8) == 0xF0 && lead <= 0xF4) length = 4;
    else return 0;
    if (i + length > s.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    }
    return length;
}

// The game's strings are plain ASCII; anything else that is not valid UTF-8 is taken as
// Latin-1, as an 8-bit code page would show it.
std::string AsUtf8(std::string_view text) {
    bool valid = true;
    for (std::size_t i = 0; i < text.size() && valid;) {
        const auto n = Utf8SequenceLength(text, i);
        valid = n != 0;
        i += n;
    }
    if (valid) return std::string(text);
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80) {
            out.push_back(c);
        } else {
            out.push_back(static_cast<char>(0xC0 | (u >> 6)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
    }
    return out;
}

// An RGB565 pixel spread out as 0000 0GGG GGG0 0000 RRRR R000 00BB BBBB... so that each channel
// has headroom for a multiply by a 5-bit alpha; blending then treats all three at once.
constexpr std::uint32_t kSpreadMask = 0x07E0F81F;
constexpr std::uint32_t Spread(std::uint16_t p) { return (p | (std::uint32_t{p} << 16)) & kSpreadMask; }
constexpr std::uint16_t Gather(std::uint32_t x) { return static_cast<std::uint16_t>((x & 0xFFFF) | (x >> 16)); }

// Coverage 0..255 as 0..32, so that full coverage gives exactly the font colour.
constexpr std::uint32_t Alpha32(std::uint32_t a) { return (a + (a >> 7) + 4) >> 3; }

// `over` across `under` by alpha32 / 32, in the surface's own 16 bits.
constexpr std::uint16_t Blend565(std::uint32_t over, std::uint16_t under, std::uint32_t alpha32) {
    const std::uint32_t u = Spread(under);
    return Gather((u + (((over - u) * alpha32) >> 5)) & kSpreadMask);
}

} // namespace

struct TtfTextRenderer::Impl {
    explicit Impl(std::string packagedSans) : packagedSansFile(std::move(packagedSans)) {
        if (TTF_Init() != 0) throw EPlatformError(std::string("cannot start the font renderer: ") + TTF_GetError());
    }
    ~Impl() {
        runs.clear();
        runOrder.clear();
        fonts.clear();
        TTF_Quit();
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    const TFontFile& Resolve(const std::string& family) {
        if (const auto it = families.find(family); it != families.end()) return it->second;
        auto found = Packaged(family);
        if (!found) {
            // Held from the first lookup on, so later lookups share the configuration.
            if (!fontconfig) fontconfig.emplace();
            found = LocateFont(family);
        }
        if (!found) throw EPlatformError("no usable font found for '" + family + "' (install fonts-liberation)");
        return families.emplace(family, std::move(*found)).first->second;
    }

    // The packaged Liberation Sans, if that is where `family` ends up and the file holds that
    // face: it is opened here at the probing size, which the constructor would open anyway.
    std::optional<TFontFile> Packaged(const std::string& family) {
        auto file = PackagedFont(family, packagedSansFile);
        if (!file) return std::nullopt;
        const TFontKey key{file->Path, file->Index, kProbePoints};
        const bool wasOpen = fonts.contains(key);
        FontPtr opened;
        TTF_Font* font = nullptr;
        if (wasOpen) {
            font = fonts.at(key).get();
        } else {
            opened.reset(
                TTF_OpenFontIndexDPI(file->Path.c_str(), kProbePoints, file->Index, kDotsPerInch, kDotsPerInch));
            font = opened.get();
        }
        if (font == nullptr) return std::nullopt;
        const char* faceFamily = TTF_FontFaceFamilyName(font);
        const char* faceStyle = TTF_FontFaceStyleName(font);
        if (faceFamily == nullptr || faceStyle == nullptr || std::string_view(faceFamily) != kPackagedSansFamily ||
            std::string_view(faceStyle) != kPackagedSansStyle)
            return std::nullopt;
        if (opened) fonts.emplace(key, std::move(opened));
        return file;
    }

    TTF_Font& Open(const TFontKey& key, const std::string& family) {
        if (const auto it = fonts.find(key); it != fonts.end()) return *it->second;
        const auto& [path, index, points] = key;
        FontPtr font{TTF_OpenFontIndexDPI(path.c_str(), points, index, kDotsPerInch, kDotsPerInch)};
        if (!font) {
            throw EPlatformError("no usable font found for '" + family + "' (" + path + ": " + TTF_GetError() +
                                 "; install fonts-liberation)");
        }
        return *fonts.emplace(key, std::move(font)).first->second;
    }

    const TCoverage& Run(const TFontKey& fontKey, const std::string& family, const std::string& utf8) {
        TRunKey key{fontKey, utf8};
        if (const auto it = runs.find(key); it != runs.end()) {
            runOrder.splice(runOrder.begin(), runOrder, it->second.second);
            return it->second.first;
        }
        TCoverage coverage = Render(Open(fontKey, family), utf8);
        if (runs.size() >= kRunCacheSize) {
            runs.erase(runOrder.back());
            runOrder.pop_back();
        }
        runOrder.push_front(key);
        return runs.emplace(std::move(key), std::make_pair(std::move(coverage), runOrder.begin())).first->second.first;
    }

    static TCoverage Render(TTF_Font& font, const std::string& utf8) {
        // White at full opacity: the surface's alpha is then the glyph coverage alone, and the
        // colour is applied while blending, so one run serves every colour.
        const SurfacePtr rendered{TTF_RenderUTF8_Blended(&font, utf8.c_str(), SDL_Color{255, 255, 255, 255})};
        if (!rendered) throw EPlatformError(std::string("cannot draw text: ") + TTF_GetError());
        const SDL_PixelFormat& format = *rendered->format;
        if (format.BytesPerPixel != 4 || format.Amask == 0) throw EPlatformError("cannot draw text: no alpha channel");
        TCoverage coverage{rendered->w, rendered->h, {}, {}};
        coverage.Alpha.resize(static_cast<std::size_t>(coverage.W) * static_cast<std::size_t>(coverage.H));
        for (std::int32_t row = 0; row < coverage.H; ++row) {
            const auto* src = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(rendered->pixels) +
                                                                     static_cast<std::ptrdiff_t>(row) * rendered->pitch);
            std::uint8_t* dst = coverage.Alpha.data() + static_cast<std::size_t>(row) * coverage.W;
            for (std::int32_t col = 0; col < coverage.W; ++col) {
                dst[col] = static_cast<std::uint8_t>((src[col] & format.Amask) >> format.Ashift);
            }
            for (std::int32_t col = 0; col < coverage.W;) {
                if (dst[col] == 0) {
                    ++col;
                    continue;
                }
                TSpan span{row, col, col};
                while (col < coverage.W && dst[col] != 0) ++col;
                span.Right = col;
                coverage.Spans.push_back(span);
            }
        }
        return coverage;
    }

    std::string packagedSansFile;
    std::optional<FontconfigSession> fontconfig; // only once a lookup needs fontconfig
    std::map<std::string, TFontFile> families;
    std::map<TFontKey, FontPtr> fonts;
    std::list<TRunKey> runOrder; // most recently used first
    std::unordered_map<TRunKey, std::pair<TCoverage, std::list<TRunKey>::iterator>, TRunKeyHash> runs;
};

TtfTextRenderer::TtfTextRenderer(const std::string& family) : TtfTextRenderer(family, kPackagedSansFile) {}

TtfTextRenderer::TtfTextRenderer(const std::string& family, std::string packagedSansFile)
    : impl_(std::make_unique<Impl>(std::move(packagedSansFile))) {
    // Open it once at a common size: a file that fontconfig lists but FreeType cannot read is
    // as useless as no file.
    const TFontFile& file = impl_->Resolve(family);
    (void)impl_->Open(TFontKey{file.Path, file.Index, kProbePoints}, family);
}

TtfTextRenderer::~TtfTextRenderer() = default;

std::string TtfTextRenderer::FontFileFor(const std::string& family) { return impl_->Resolve(family).Path; }

void TtfTextRenderer::TextOut(TSurface& surface, std::int32_t x, std::int32_t y, std::string_view text,
                              const TFont& font) {
    if (text.empty() || font.Size <= 0) return;
    const TFontFile& file = impl_->Resolve(font.Name);
    const TCoverage& run = impl_->Run(TFontKey{file.Path, file.Index, font.Size}, font.Name, AsUtf8(text));

    // Clip each span of ink to the surface; only ink pixels are read or written.
    const std::uint32_t over = Spread(ToRgb565(font.Color));
    for (const TSpan& span : run.Spans) {
        const std::int32_t row = y + span.Row;
        if (row < 0 || row >= surface.Height()) continue;
        const std::int32_t left = std::max(x + span.Left, 0);
        const std::int32_t right = std::min(x + span.Right, surface.Width());
        const std::uint8_t* alpha = run.Alpha.data() + static_cast<std::size_t>(span.Row) * run.W + (left - x);
        std::uint16_t* pixel = surface.Row(row);
        for (std::int32_t col = left; col < right; ++col, ++alpha) pixel[col] = Blend565(over, pixel[col], Alpha32(*alpha));
    }
}

} // namespace yr::sdl
