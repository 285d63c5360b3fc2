#pragma once
// Finding font files by family name through fontconfig. The game names its font the way the
// machine it was made on did; when this machine has no font of that family we take one with the
// same metrics, so the HUD keeps its layout.
//
// Loading fontconfig's configuration is the dearest part of starting the game (it parses every
// configuration file and reads the cache of every font directory), and on the systems the game
// is packaged for its answer for the game's font is known in advance: the Liberation Sans that
// fonts-liberation installs. So that file is tried first and fontconfig only when it is not there.
#include <cstdint>
#include <optional>
#include <string>

namespace yr::sdl {

struct TFontFile {
    std::string Path;
    std::int32_t Index = 0; // face within a collection file
    std::string Family;     // the family fontconfig reports for it
    friend bool operator==(const TFontFile&, const TFontFile&) = default;
};

// Holds fontconfig's configuration loaded. Loading it reads every font directory, so the text
// renderer holds one for its lifetime and lookups share it; when the last holder goes, the
// configuration is released and the process ends with nothing of it left behind.
class FontconfigSession {
public:
    FontconfigSession();
    ~FontconfigSession();
    FontconfigSession(const FontconfigSession&) = delete;
    FontconfigSession& operator=(const FontconfigSession&) = delete;
};

// Whether some holder keeps fontconfig's configuration loaded now.
[[nodiscard]] bool FontconfigLoaded();

// Where fonts-liberation, which the game's package depends on, installs Liberation Sans, and
// what that face calls itself.
inline constexpr const char* kPackagedSansFile = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
inline constexpr const char* kPackagedSansFamily = "Liberation Sans";
inline constexpr const char* kPackagedSansStyle = "Regular";

// The packaged Liberation Sans at `file`, found without fontconfig, for a family LocateFont
// resolves to it there: Liberation Sans itself, and "Ariel", the game's own name for its font,
// which no font carries. Nothing for any other family, when the file is missing, or when
// fontconfig's configuration is replaced through the environment (FONTCONFIG_FILE,
// FONTCONFIG_PATH, FONTCONFIG_SYSROOT): then only fontconfig knows the answer. Whoever opens the
// file checks that its face is kPackagedSansFamily, kPackagedSansStyle before trusting it.
[[nodiscard]] std::optional<TFontFile> PackagedFont(const std::string& family,
                                                    const std::string& file = kPackagedSansFile);

// The installed font of exactly this family (case does not matter), if there is one.
[[nodiscard]] std::optional<TFontFile> FindFamily(const std::string& family);

// The font to draw `family` with: that family when installed, otherwise Liberation Sans (the
// metric-compatible sans serif), otherwise whatever fontconfig offers as sans serif.
[[nodiscard]] std::optional<TFontFile> LocateFont(const std::string& family);

} // namespace yr::sdl
