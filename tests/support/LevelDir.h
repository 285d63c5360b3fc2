#pragma once
// Shared fixtures: a scratch level directory the test works in and tiny pictures to fill it.
#include "platform/Bitmap.h"
#include "platform/Files.h"

#include <filesystem>
#include <memory>
#include <string>

namespace yr::test {

// A fresh temporary directory that is the current directory for the test's lifetime; the old one
// is put back afterwards.
class ScopedLevelDir {
public:
    ScopedLevelDir();
    ~ScopedLevelDir();
    ScopedLevelDir(const ScopedLevelDir&) = delete;
    ScopedLevelDir& operator=(const ScopedLevelDir&) = delete;

    [[nodiscard]] const std::filesystem::path& Path() const { return dir_; }
    // A file lookup that starts in this directory and takes it for the data folder too.
    [[nodiscard]] TFileLookup Lookup() const;
    void WriteText(const std::string& name, const std::string& text) const;
    void WriteBitmap(const std::string& name, const TBitmap& bitmap) const;

private:
    std::filesystem::path dir_;
    std::filesystem::path oldCwd_;
};

[[nodiscard]] TBitmap SolidBitmap(std::int32_t w, std::int32_t h, TColor24 colour);
// A 320 x 40 strip whose frame i is filled with colour {base.R, base.G, base.B + i} and keeps a
// key-coloured 4 x 4 corner, so tests can tell frames apart and see transparency.
[[nodiscard]] TBitmap NumberedStrip(TColor24 base);

inline constexpr TColor24 kGround{200, 200, 200};
inline constexpr TColor24 kKey{5, 255, 255};

// Writes a small complete level (picture, strips, items) plus the given Map.map text.
void WriteStandardLevel(const ScopedLevelDir& dir, const std::string& mapText);

} // namespace yr::test
