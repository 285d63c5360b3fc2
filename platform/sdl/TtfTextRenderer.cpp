#include "platform/sdl/TtfTextRenderer.h"

#include "platform/Errors.h"
#include "platform/TextBlend.h"
#include "platform/sdl/FontLocator.h"
#include "platform/sdl/SdlHandles.h"

#include <cstddef>
#include <list>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>
#include <unordered_map>

namespace yr::sdl {
namespace {

// Point sizes are taken at 96 pixels per inch, the desktop convention the HUD was laid out for.
constexpr unsigned kDotsPerInch = 96;
// The size a font file is first opened at to see that FreeType can read it.
constexpr std::int32_t kProbePoints = 10;
// The HUD redraws a handful of short texts every tick, most of them unchanged; a small cache
// of rendered runs makes those free. Changing numbers pass through and age out.
constexpr std::size_t kRunCacheSize = 64;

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

    const TTextRun& Run(const TFontKey& fontKey, const std::string& family, const std::string& utf8) {
        TRunKey key{fontKey, utf8};
        if (const auto it = runs.find(key); it != runs.end()) {
            runOrder.splice(runOrder.begin(), runOrder, it->second.second);
            return it->second.first;
        }
        TTextRun run = Render(Open(fontKey, family), utf8);
        if (runs.size() >= kRunCacheSize) {
            runs.erase(runOrder.back());
            runOrder.pop_back();
        }
        runOrder.push_front(key);
        return runs.emplace(std::move(key), std::make_pair(std::move(run), runOrder.begin())).first->second.first;
    }

    static TTextRun Render(TTF_Font& font, const std::string& utf8) {
        // White at full opacity: the surface's alpha is then the glyph coverage alone, and the
        // colour is applied while blending, so one run serves every colour.
        const SurfacePtr rendered{TTF_RenderUTF8_Blended(&font, utf8.c_str(), SDL_Color{255, 255, 255, 255})};
        if (!rendered) throw EPlatformError(std::string("cannot draw text: ") + TTF_GetError());
        const SDL_PixelFormat& format = *rendered->format;
        if (format.BytesPerPixel != 4 || format.Amask == 0) throw EPlatformError("cannot draw text: no alpha channel");
        TAlphaMask coverage{rendered->w, rendered->h, {}};
        coverage.Alpha.resize(static_cast<std::size_t>(coverage.W) * static_cast<std::size_t>(coverage.H));
        for (std::int32_t row = 0; row < coverage.H; ++row) {
            const auto* src = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(rendered->pixels) +
                                                                     static_cast<std::ptrdiff_t>(row) * rendered->pitch);
            std::uint8_t* dst = coverage.Alpha.data() + static_cast<std::size_t>(row) * coverage.W;
            for (std::int32_t col = 0; col < coverage.W; ++col) {
                dst[col] = static_cast<std::uint8_t>((src[col] & format.Amask) >> format.Ashift);
            }
        }
        return TTextRun(std::move(coverage));
    }

    std::string packagedSansFile;
    std::optional<FontconfigSession> fontconfig; // only once a lookup needs fontconfig
    std::map<std::string, TFontFile> families;
    std::map<TFontKey, FontPtr> fonts;
    std::list<TRunKey> runOrder; // most recently used first
    std::unordered_map<TRunKey, std::pair<TTextRun, std::list<TRunKey>::iterator>, TRunKeyHash> runs;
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
    impl_->Run(TFontKey{file.Path, file.Index, font.Size}, font.Name, AsUtf8(text)).BlendOnto(surface, x, y, font.Color);
}

} // namespace yr::sdl
