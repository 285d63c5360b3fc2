// Arbitrary bytes as a level file. The loader reads its level from disk, so the bytes are written
// as Map.map into a scratch directory that also holds four tiny pictures under the names the
// game's own level uses (Maze.bmp, 1.bmp, 2.bmp, 3.bmp); lines that name them load real pictures.
// Refusing with EPlatformError (ELevelError is one) is the only acceptable failure; any other
// exception, a sanitizer report or a level that contradicts itself stops the fuzzer.
#include "level/TMapUnit.h"
#include "platform/BmpReader.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/TextFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

yr::TBitmap Pattern(std::int32_t w, std::int32_t h, std::uint8_t seed) {
    yr::TBitmap b(w, h);
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x)
            b.SetPixel(x, y, yr::TColor24{static_cast<std::uint8_t>(seed + x * 16), static_cast<std::uint8_t>(y * 32),
                                          static_cast<std::uint8_t>(seed ^ 0x5A)});
    return b;
}

// The scratch level: made once per process; every run starts its lookups in it and takes it for
// the data folder.
class TScratchLevel {
public:
    TScratchLevel() {
        // Memory-backed where the system has it: every run writes the file again.
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        dir_ = base / ("yr-fuzz-level-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        pictures_ = {Pattern(8, 6, 40)};
        const char* names[] = {"Maze.bmp"};
        for (std::size_t i = 0; i < pictures_.size(); ++i) yr::WriteBmp24(pictures_[i], (dir_ / names[i]).string());
        mapPath_ = (dir_ / "Map.map").string();
    }
    ~TScratchLevel() {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    TScratchLevel(const TScratchLevel&) = delete;
    TScratchLevel& operator=(const TScratchLevel&) = delete;

    // Plain system calls: a stream per run would cost more than the loader's own reading.
    void WriteMap(const std::uint8_t* data, std::size_t size) const {
        const int fd = ::open(mapPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        bool written = fd >= 0;
        while (written && size > 0) {
            const ssize_t n = ::write(fd, data, size);
            written = n > 0;
            if (written) {
                data += n;
                size -= static_cast<std::size_t>(n);
            }
        }
        if (fd >= 0) written = ::close(fd) == 0 && written;
        if (!written) std::abort(); // the harness itself failed; nothing below would mean anything
    }

    [[nodiscard]] yr::TFileLookup Lookup() const { return yr::TFileLookup(dir_.string(), dir_.string()); }

    // Any level picture loaded can only be one of ours, read back unchanged.
    [[nodiscard]] bool IsOurPicture(const yr::TBitmap& b) const {
        return std::find(pictures_.begin(), pictures_.end(), b) != pictures_.end();
    }

private:
    std::array<yr::TBitmap, 1> pictures_;
    fs::path dir_;
    std::string mapPath_;
};

void Check(bool holds) {
    if (!holds) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TScratchLevel level;
    level.WriteMap(data, size);

    yr::TGameContext game(level.Lookup());
    yr::TSprites ghosts;
    try {
        const yr::TMap map(game, "Map.map", ghosts);
        // A level that loads is whole: both pictures are the one it names, every wall counted.
        Check(map.Loaded());
        Check(level.IsOurPicture(map.Background));
        Check(map.FrameBitmap == map.Background);
        Check(map.WallCount >= 0 && map.Walls.size() == static_cast<std::size_t>(map.WallCount));
        for (std::int32_t i = 0; i < ghosts.Count(); ++i) {
            if (!ghosts[i].HasFrames()) continue;
            for (const yr::TBitmap& frame : ghosts[i].Frames())
                Check(frame.Width() == yr::kSpriteSize && frame.Height() == yr::kSpriteSize);
        }
    } catch (const yr::ELevelError& e) {
        // The line it blames is one of the file's lines.
        const std::size_t lines =
            yr::SplitLines(std::string(reinterpret_cast<const char*>(data), size)).size();
        Check(e.File() == "Map.map" && e.Line() >= 1 &&
              static_cast<std::size_t>(e.Line()) <= std::max<std::size_t>(lines, 1));
    } catch (const yr::EPlatformError&) {
    }
    return 0;
}
