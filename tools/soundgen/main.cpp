// soundgen: writes every sound effect of the game, made from its recipes (fx/SoundEffects.cpp).
//
//   soundgen --out DIR       write every effect as DIR/NAME.wav
//   soundgen --verify DIR    make them in memory and compare with the files already there;
//                            a file that differs, is missing, or is not ours fails the check
//   soundgen --tune FILE     write one loop of the winter tune, to listen to
//
// The game does not read the tune from a file: it renders it from its notes (fx/WinterTune.h).
#include "fx/SoundEffects.h"
#include "fx/WinterTune.h"
#include "tools/soundgen/WavFile.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

int WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::cerr << "soundgen: cannot write " << path.string() << '\n';
        return 1;
    }
    return 0;
}

int WriteAll(const std::vector<yr::TSoundEffect>& effects, const fs::path& directory) {
    fs::create_directories(directory);
    for (const yr::TSoundEffect& effect : effects) {
        if (WriteFile(directory / std::string(effect.FileName), soundgen::EncodeWav(effect.Samples)) != 0) {
            return 1;
        }
    }
    std::cout << "soundgen: wrote " << effects.size() << " sounds to " << directory.string() << '\n';
    return 0;
}

int VerifyAll(const std::vector<yr::TSoundEffect>& effects, const fs::path& directory) {
    int problems = 0;
    std::set<std::string> ours;
    for (const yr::TSoundEffect& effect : effects) {
        ours.insert(std::string(effect.FileName));
        const fs::path path = directory / std::string(effect.FileName);
        const auto stored = ReadFileBytes(path);
        if (!stored) {
            std::cerr << "soundgen: missing " << path.string() << '\n';
            ++problems;
        } else if (*stored != soundgen::EncodeWav(effect.Samples)) {
            std::cerr << "soundgen: differs " << path.string() << '\n';
            ++problems;
        }
    }
    // A sound left behind by a recipe that was renamed or removed would still ship.
    if (fs::is_directory(directory)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
            if (ours.count(entry.path().filename().string()) == 0) {
                std::cerr << "soundgen: no recipe makes " << entry.path().string() << '\n';
                ++problems;
            }
        }
    }
    if (problems > 0) {
        std::cerr << "soundgen: " << problems << " sound(s) out of date; run soundgen --out on data/sounds\n";
        return 1;
    }
    std::cout << "soundgen: all " << effects.size() << " sounds match\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc == 3 ? argv[1] : "";
    if (mode != "--out" && mode != "--verify" && mode != "--tune") {
        std::cerr << "usage: soundgen --out DIR\n"
                     "       soundgen --verify DIR\n"
                     "       soundgen --tune FILE.wav\n";
        return 2;
    }
    try {
        if (mode == "--tune") {
            return WriteFile(argv[2], soundgen::EncodeWav(yr::RenderWinterTune()));
        }
        const std::vector<yr::TSoundEffect> effects = yr::MakeAllSoundEffects();
        return mode == "--out" ? WriteAll(effects, argv[2]) : VerifyAll(effects, argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "soundgen: " << e.what() << '\n';
        return 1;
    }
}
