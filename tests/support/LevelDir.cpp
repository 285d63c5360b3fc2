/*
 * Gives a test a scratch folder as its working directory and fills it with a small level of flat
 * colours. The constructor switches the whole process into the folder and the destructor switches
 * back, so nested scopes must end in reverse order. The writers go by the folder's own path, not
 * the current directory.
 */
#include "support/LevelDir.h"

#include "platform/BmpReader.h"
#include "platform/Files.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace yr::test {

ScopedLevelDir::ScopedLevelDir() : oldCwd_(fs::current_path()) {
    // mkdtemp makes a name no other directory has, so no count of the ones made is kept.
    std::string name = (fs::temp_directory_path() / ("yr-test-" + std::to_string(::getpid()) + "-XXXXXX")).string();
    // mkdtemp fills in the X's inside name itself, so dir_ can be taken from it only afterwards.
    if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot make a scratch directory in " + name);
    dir_ = name;
    fs::current_path(dir_);
}

ScopedLevelDir::~ScopedLevelDir() {
    std::error_code ec;
    // Step out before deleting; the error_code overloads keep a failed cleanup from throwing out
    // of the destructor.
    fs::current_path(oldCwd_, ec);
    fs::remove_all(dir_, ec);
}

TFileLookup ScopedLevelDir::Lookup() const { return TFileLookup(dir_.string(), dir_.string()); }

void ScopedLevelDir::WriteText(const std::string& name, const std::string& text) const {
    fs::create_directories((dir_ / name).parent_path());
    // The temporary stream closes when this statement ends, so the file is complete on return.
    std::ofstream(dir_ / name, std::ios::binary) << text;
}

void ScopedLevelDir::WriteBitmap(const std::string& name, const TBitmap& bitmap) const {
    fs::create_directories((dir_ / name).parent_path());
    WriteBmp24(bitmap, (dir_ / name).string());
}

TBitmap SolidBitmap(std::int32_t w, std::int32_t h, TColor24 colour) {
    TBitmap b(w, h);
    b.Fill(colour);
    return b;
}

TBitmap NumberedStrip(TColor24 base) {
    TBitmap strip(320, 40);
    // With a base blue of 20, frame 3 covers x 120 to 159 in blue 23; a base blue above 248 wraps
    // past 255 in the later frames.
    for (int i = 0; i < 8; ++i)
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                strip.SetPixel(i * 40 + x, y,
                               (x < 4 && y < 4) ? kKey
                                                : TColor24{base.R, base.G, static_cast<std::uint8_t>(base.B + i)});
    return strip;
}

void WriteStandardLevel(const ScopedLevelDir& dir, const std::string& mapText) {
    dir.WriteBitmap("maze.bmp", SolidBitmap(640, 480, kGround));
    dir.WriteBitmap("Player.bmp", NumberedStrip({200, 20, 20}));
    dir.WriteBitmap("CrossHairs.bmp", NumberedStrip({20, 20, 200}));
    dir.WriteBitmap("1.bmp", NumberedStrip({20, 120, 20}));
    dir.WriteBitmap("2.bmp", NumberedStrip({20, 140, 20}));
    dir.WriteBitmap("3.bmp", NumberedStrip({20, 160, 20}));
    const char* items[] = {"coin", "chest", "ammo", "skull", "speeddown", "speedup", "stop", "tnt"};
    // Red tells the items apart by their place in the list: coin gets 100, tnt 107.
    for (int k = 0; k < 8; ++k)
        dir.WriteBitmap(std::string("items/") + items[k] + ".bmp",
                        SolidBitmap(40, 40, TColor24{static_cast<std::uint8_t>(100 + k), 50, 50}));
    dir.WriteText("Map.map", mapText);
}

} // namespace yr::test
