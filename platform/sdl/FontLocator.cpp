/*
 * Finds the font file for a family name, mostly by asking fontconfig. A lookup tries the exact
 * family, then the packaged sans family, and finally takes the best guess for a generic sans. The
 * packaged font is checked separately, by path, without loading fontconfig. Sessions share one
 * counted load: the first holder initialises the library and the last one shuts it down.
 */
#include "platform/sdl/FontLocator.h"

#include "platform/sdl/SdlHandles.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>

namespace yr::sdl {
namespace {

// Held across FcInit and FcFini as well as the count, so a new session cannot start while the last
// one is shutting down.
std::mutex sessionLock;
int sessionHolders = 0;

constexpr const char* kMetricCompatibleSans = kPackagedSansFamily;
// The family the game's text asks for; no font carries it, so LocateFont always went on to
// Liberation Sans for it.
constexpr const char* kGameFamily = "Ariel";
constexpr const char* kGenericSans = "sans-serif";

// The casts matter because std::tolower is undefined for negative values, which a plain char can
// hold in non-ASCII names.
bool SameFamily(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A variable that is set but empty does not count.
bool FontconfigRedirected() {
    for (const char* variable : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

// fontconfig always answers with its best guess; `exactFamily` says whether only a font that
// really carries the family name counts.
std::optional<TFontFile> Match(const std::string& family, bool exactFamily) {
    // Declared first so that it is destroyed last: the patterns below must be released before
    // fontconfig can shut down.
    const FontconfigSession session;
    const FcPatternPtr pattern{FcPatternCreate()};
    if (!pattern) return std::nullopt;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // The configuration's rules and then the defaults have to be filled in before FcFontMatch is
    // asked.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const FcPatternPtr match{FcFontMatch(nullptr, pattern.get(), &result)};
    if (!match || result != FcResultMatch) return std::nullopt;

    // The string belongs to `match` and must not be freed or used after it.
    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || file == nullptr) return std::nullopt;
    // Stays 0, the first face in the file, if the pattern gives no index.
    int index = 0;
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);

    std::string firstFamily;
    bool familyFound = false;
    FcChar8* name = nullptr;
    // A font can carry several family names, so each is tried until one fits. Without a fit, the
    // first name is what gets reported.
    for (int i = 0; FcPatternGetString(match.get(), FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        const std::string_view candidate(reinterpret_cast<const char*>(name));
        if (i == 0) firstFamily = candidate;
        if (SameFamily(candidate, family)) {
            familyFound = true;
            firstFamily = candidate;
            break;
        }
    }
    if (exactFamily && !familyFound) return std::nullopt;
    return TFontFile{reinterpret_cast<const char*>(file), index, firstFamily};
}

} // namespace

FontconfigSession::FontconfigSession() {
    const std::lock_guard lock(sessionLock);
    // A failed load leaves fontconfig with no fonts; the lookups then find nothing and say so.
    if (sessionHolders++ == 0) FcInit();
}

FontconfigSession::~FontconfigSession() {
    const std::lock_guard lock(sessionLock);
    if (--sessionHolders == 0) FcFini();
}

bool FontconfigLoaded() {
    const std::lock_guard lock(sessionLock);
    return sessionHolders > 0;
}

std::optional<TFontFile> PackagedFont(const std::string& family, const std::string& file) {
    if (!SameFamily(family, kPackagedSansFamily) && !SameFamily(family, kGameFamily)) return std::nullopt;
    // Someone who points fontconfig elsewhere gets the fonts of that configuration, not the
    // packaged one.
    if (FontconfigRedirected()) return std::nullopt;
    std::error_code error;
    // With the error code, a path that is missing or cannot be examined gives false instead of an
    // exception.
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    return TFontFile{file, 0, kPackagedSansFamily};
}

std::optional<TFontFile> FindFamily(const std::string& family) { return Match(family, true); }

std::optional<TFontFile> LocateFont(const std::string& family) {
    if (auto exact = FindFamily(family)) return exact;
    if (auto compatible = FindFamily(kMetricCompatibleSans)) return compatible;
    // The generic name is an alias that fontconfig resolves to a real family, so an exact match
    // would usually reject the answer.
    return Match(kGenericSans, false);
}

} // namespace yr::sdl
