// artgen: draws every picture of the game from the code in this folder.
//
//   artgen --out DIR [--map FILE]     write all pictures into DIR (and DIR/items)
//   artgen --verify DIR [--map FILE]  redraw in memory and compare with the files in DIR
//
// The maze picture is painted from the "Rect:" lines of the level file, which also names it.
#include "tools/artgen/Artwork.h"
#include "tools/artgen/BmpWriter.h"
#include "tools/artgen/LevelWalls.h"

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
#define ARTGEN_DEFAULT_MAP "data/Map.map"
#endif

namespace {

namespace fs = std::filesystem;

enum class Mode { Write, Verify };

struct Options {
    Mode Action = Mode::Write;
    fs::path Directory;
    fs::path MapFile = ARTGEN_DEFAULT_MAP;
};

void PrintUsage() {
    std::cerr << "usage: artgen --out DIR [--map FILE]\n"
                 "       artgen --verify DIR [--map FILE]\n";
}

std::optional<Options> ParseArguments(int argc, char** argv) {
    Options options;
    bool haveMode = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            return std::nullopt; // every option takes a value
        }
        const std::string value = argv[++i];
        if (arg == "--out" || arg == "--verify") {
            if (haveMode) {
                return std::nullopt;
            }
            haveMode = true;
            options.Action = arg == "--out" ? Mode::Write : Mode::Verify;
            options.Directory = value;
        } else if (arg == "--map") {
            options.MapFile = value;
        } else {
            return std::nullopt;
        }
    }
    if (!haveMode) {
        return std::nullopt;
    }
    return options;
}

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

int WriteAll(const std::vector<artgen::Artwork>& artwork, const fs::path& directory) {
    fs::create_directories(directory / "items");
    for (const artgen::Artwork& art : artwork) {
        const fs::path path = directory / art.RelativePath;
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

int main(int argc, char** argv) {
    const std::optional<Options> options = ParseArguments(argc, argv);
    if (!options) {
        PrintUsage();
        return 2;
    }
    try {
        const artgen::LevelWalls level = artgen::ReadLevelWalls(options->MapFile.string());
        const std::vector<artgen::Artwork> artwork = artgen::DrawAllArtwork(level);
        return options->Action == Mode::Write ? WriteAll(artwork, options->Directory)
                                              : VerifyAll(artwork, options->Directory);
    } catch (const std::exception& e) {
        std::cerr << "artgen: " << e.what() << '\n';
        return 1;
    }
}
