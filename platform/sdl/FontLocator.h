#pragma once
// Finding font files by family name through fontconfig. The game names its font the way the
// machine it was made on did; when this machine has no font of that family we take one with the
// same metrics, so the HUD keeps its layout.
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

// The installed font of exactly this family (case does not matter), if there is one.
[[nodiscard]] std::optional<TFontFile> FindFamily(const std::string& family);

// The font to draw `family` with: that family when installed, otherwise Liberation Sans (the
// metric-compatible sans serif), otherwise whatever fontconfig offers as sans serif.
[[nodiscard]] std::optional<TFontFile> LocateFont(const std::string& family);

} // namespace yr::sdl
