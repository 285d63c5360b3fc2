// artgen: draws every picture of the game from the code in this folder.
//
//   artgen --out DIR [--map FILE] [--levels LEVELDIR]
//       write all pictures into DIR (and DIR/items), and with --levels the maze of every level
//       file in LEVELDIR, with the ghost strips, into LEVELDIR
//   artgen --verify DIR [--map FILE] [--levels LEVELDIR]
//       redraw in memory and compare with the files already there
//   artgen --icons DIR
//       write the desktop icons, DIR/hicolor/NxN/apps/yulerunner.png for every size
//
// A maze picture is painted from the "Rect:" lines of its level file, which also names it.
#include "tools/artgen/Artwork.h"
#include "tools/artgen/BmpWriter.h"
#include "tools/artgen/Icon.h"
#include "tools/artgen/LevelWalls.h"
#include "tools/artgen/PngWriter.h"
#include "tools/artgen/Sprites.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#ifndef ARTGEN_DEFAULT_MAP
// A build may define another path. This fallback is relative, so it depends on the folder artgen
// is started in.
#define ARTGEN_DEFAULT_MAP "data/Map.map"
#endif

namespace {

namespace fs = std::filesystem;

// Write and Verify draw the same pictures and differ in what is done with them; Icons reads no map
// or level file.
enum class Mode { Write, Verify, Icons };

struct Options {
    Mode Action = Mode::Write;
    fs::path Directory;
    fs::path MapFile = ARTGEN_DEFAULT_MAP;
    // Empty unless --levels was given, and then the level mazes are neither read nor drawn.
    std::optional<fs::path> LevelsDirectory;
};

void PrintUsage() {
    std::cerr << "usage: artgen --out DIR [--map FILE] [--levels LEVELDIR]\n"
                 "       artgen --verify DIR [--map FILE] [--levels LEVELDIR]\n"
                 "       artgen --icons DIR\n";
}

// Reads the arguments as option and value pairs, in whatever order they come. It returns nullopt
// for a missing value, an unknown option, a second mode or no mode, and main answers each of these
// with the usage text.
std::optional<Options> ParseArguments(int argc, char** argv) {
    Options options;
    bool haveMode = false;
    bool haveMap = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            return std::nullopt; // every option takes a value
        }
        // Steps over the value, so the loop's own ++i lands on the next option. With "--out data
        // --levels maps", i is 1 and then 3 at the top of the loop.
        const std::string value = argv[++i];
        if (arg == "--out" || arg == "--verify" || arg == "--icons") {
            if (haveMode) {
                return std::nullopt;
            }
            haveMode = true;
            options.Action = arg == "--out" ? Mode::Write : arg == "--verify" ? Mode::Verify : Mode::Icons;
            options.Directory = value;
        } else if (arg == "--map") {
            // MapFile has a default, so its value cannot show whether --map was given; the check
            // after the loop needs this flag.
            haveMap = true;
            options.MapFile = value;
        } else if (arg == "--levels") {
            options.LevelsDirectory = value;
        } else {
            return std::nullopt;
        }
    }
    if (!haveMode || (options.Action == Mode::Icons && (haveMap || options.LevelsDirectory))) {
        return std::nullopt;
    }
    return options;
}

// Every level file in the folder, in name order so the output does not depend on the disk.
std::vector<artgen::LevelWalls> ReadLevelFolder(const fs::path& directory) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
        // The extension is compared exactly, so "A.MAP" is passed over, and subfolders are not
        // searched.
        if (entry.is_regular_file() && entry.path().extension() == ".map") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<artgen::LevelWalls> levels;
    for (const fs::path& file : files) {
        try {
            levels.push_back(artgen::ReadLevelWalls(file.string()));
        } catch (const std::exception& e) {
            // Puts the file's name before the reader's message, since one bad level stops the
            // whole run and the user has to know which it was.
            throw std::runtime_error(file.filename().string() + ": " + e.what());
        }
    }
    return levels;
}

// Draws the player strip once and makes the icon of every size from it. Returns 1 at the first
// file that fails, leaving the sizes already written in place.
int WriteIcons(const fs::path& directory) {
    const artgen::Image runner = artgen::DrawPlayerStrip();
    for (const int size : artgen::kIconSizes) {
        const std::string side = std::to_string(size);
        const fs::path folder = directory / "hicolor" / (side + "x" + side) / "apps";
        // Makes the missing folders on the way and accepts those that exist; the stream below
        // creates only the file.
        fs::create_directories(folder);
        const std::vector<std::uint8_t> bytes = artgen::EncodePng(artgen::DrawIcon(runner, size));
        std::ofstream out(folder / "yulerunner.png", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::cerr << "artgen: cannot write " << (folder / "yulerunner.png").string() << '\n';
            return 1;
        }
    }
    return 0;
}

// nullopt means the file could not be opened. An empty file gives an empty vector, so VerifyAll
// reports the first as missing and the second as differing.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Replaces each picture under directory and stops at the first failure with 1, so a failed run can
// leave new and old pictures side by side.
int WriteAll(const std::vector<artgen::Artwork>& artwork, const fs::path& directory) {
    for (const artgen::Artwork& art : artwork) {
        const fs::path path = directory / art.RelativePath;
        // RelativePath may hold a subfolder such as items, so the parent is made for each picture
        // and not once for directory.
        fs::create_directories(path.parent_path());
        const std::vector<std::uint8_t> bytes = artgen::EncodeBmp24(art.Picture);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::cerr << "artgen: cannot write " << path.string() << '\n';
            return 1;
        }
    }
    std::cout << "artgen: wrote " << artwork.size() << " pictures to " << directory.string() << '\n';
    return 0;
}

// Encodes each picture again and compares it with the stored file byte by byte, so a change in the
// encoding counts as a difference even if the pixels are equal. It goes on after a problem to list
// them all in one run, and writes nothing to disk.
int VerifyAll(const std::vector<artgen::Artwork>& artwork, const fs::path& directory) {
    int problems = 0;
    for (const artgen::Artwork& art : artwork) {
        const fs::path path = directory / art.RelativePath;
        const auto stored = ReadFileBytes(path);
        if (!stored) {
            std::cerr << "artgen: missing " << path.string() << '\n';
            ++problems;
        } else if (*stored != artgen::EncodeBmp24(art.Picture)) {
            std::cerr << "artgen: differs " << path.string() << '\n';
            ++problems;
        }
    }
    if (problems > 0) {
        std::cerr << "artgen: " << problems
                  << " picture(s) out of date; run artgen --out on the data folder\n";
        return 1;
    }
    std::cout << "artgen: all " << artwork.size() << " pictures match\n";
    return 0;
}

} // namespace

// Exit status: 0 when all went well, 1 when a file could not be written, a picture did not match
// or an exception was caught, 2 for wrong arguments.
int main(int argc, char** argv) {
    const std::optional<Options> options = ParseArguments(argc, argv);
    if (!options) {
        PrintUsage();
        return 2;
    }
    try {
        if (options->Action == Mode::Icons) {
            return WriteIcons(options->Directory);
        }
        // Both sets of pictures go through this, so the mode is chosen in one place and the two
        // cannot be treated differently.
        const auto run = [&](const std::vector<artgen::Artwork>& artwork, const fs::path& directory) {
            return options->Action == Mode::Write ? WriteAll(artwork, directory) : VerifyAll(artwork, directory);
        };
        const artgen::LevelWalls level = artgen::ReadLevelWalls(options->MapFile.string());
        int status = run(artgen::DrawAllArtwork(level), options->Directory);
        if (options->LevelsDirectory) {
            const std::vector<artgen::LevelWalls> levels = ReadLevelFolder(*options->LevelsDirectory);
            // The level pictures are handled even when the first set failed, and the worse result
            // is kept: 1 from the first and 0 from the second gives 1.
            status = std::max(status, run(artgen::DrawLevelFolderArtwork(levels), *options->LevelsDirectory));
        }
        return status;
    } catch (const std::exception& e) {
        std::cerr << "artgen: " << e.what() << '\n';
        return 1;
    }
}
