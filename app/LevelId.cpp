/*
 * Collects a level file and its pictures as labelled parts, folds them into one 64-bit hash and
 * spells that as hex. LevelIdOf runs the whole path: LevelParts finds and reads the files,
 * LevelHash mixes them, HashText writes the result. The order of the parts counts, since each byte
 * is mixed into what came before. A file that cannot be read stays in the list without bytes, so
 * its absence shapes the hash too.
 */
#include "app/LevelId.h"

#include "level/LevelGrammar.h"
#include "level/TMapUnit.h"
#include "platform/Errors.h"
#include "platform/FileBytes.h"
#include "platform/FileKind.h"
#include "platform/Files.h"
#include "platform/TextFile.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace yr::app {

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kOffsetBasis = 0xcbf29ce484222325ULL;
constexpr std::uint64_t kPrime = 0x100000001b3ULL;

void Mix(std::uint64_t& hash, unsigned char byte) {
    hash ^= byte;
    hash *= kPrime;
}

// Shifting takes the lowest byte first on any machine: 300 (0x12c) mixes 0x2c, 0x01, then six
// zeros.
void MixLength(std::uint64_t& hash, std::uint64_t length) {
    for (int i = 0; i < 8; ++i) Mix(hash, static_cast<unsigned char>(length >> (8 * i)));
}

// An unreadable file counts as a missing one, but an empty file gives an empty vector, which
// hashes differently.
std::optional<std::vector<unsigned char>> BytesOf(const std::string& path) {
    if (path.empty() || !WhyNotARegularFile(path).empty()) return std::nullopt;
    TFileRead read = ReadFileBytes(path);
    if (!read.Ok()) return std::nullopt;
    return std::move(read.Bytes);
}

// Where the game would find `name`: beside the level first, then among its own files.
std::string Find(const std::string& name, const std::string& startDir, const std::string& dataDir,
                 TFolderListings& listings) {
    const fs::path relative(name);
    for (const std::string& folder : {startDir, dataDir}) {
        // An absolute name ignores both folders, so both rounds try the same path.
        const fs::path path = relative.is_absolute() ? relative : fs::path(folder) / relative;
        const std::string found = ResolveFileName(path.string(), &listings);
        if (WhyNotARegularFile(found).empty()) return found;
    }
    return {};
}

} // namespace

std::uint64_t LevelHash(std::span<const TLevelPart> parts) {
    std::uint64_t hash = kOffsetBasis;
    for (const TLevelPart& part : parts) {
        for (const char c : part.Label) Mix(hash, static_cast<unsigned char>(c));
        Mix(hash, 0);
        if (!part.Bytes) {
            // No real file has this length, so a missing file cannot pass for an empty one, whose
            // length is 0.
            MixLength(hash, ~std::uint64_t{0});
            continue;
        }
        MixLength(hash, part.Bytes->size());
        for (const unsigned char b : *part.Bytes) Mix(hash, b);
    }
    return hash;
}

std::string HashText(std::uint64_t hash) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    // Filled from the right, so leading zeros stay: 0x1f ends in "1f" after fourteen zeros.
    for (int i = 15; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = kDigits[hash & 0xf];
        hash >>= 4;
    }
    return text;
}

std::string TLevelId::FileStem() const {
    std::string stem;
    for (const char c : Name) {
        if (stem.size() == 40) break;
        // Works on bytes, so a two-byte UTF-8 letter becomes two underscores; "My Level!" gives
        // "My_Level_-" and the hash.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_';
        stem += plain ? c : '_';
    }
    return stem + "-" + Hash;
}

std::vector<TLevelPart> LevelParts(const std::string& levelFile, const std::string& startDir,
                                   const std::string& dataDir) {
    std::vector<TLevelPart> parts;
    // Only the file's own name is the label, so its folder's path is not hashed.
    parts.push_back({fs::path(levelFile).filename().string(), BytesOf(levelFile)});
    std::vector<std::string> pictures;
    try {
        const std::vector<std::string> named = PicturesNamedBy(ReadTextLines(levelFile));
        pictures.insert(pictures.end(), named.begin(), named.end());
    } catch (const EPlatformError&) {
        // A level that cannot be read is known by its (missing) file alone.
    }
    for (const char* fixed : {"Player.bmp", "CrossHairs.bmp", "3.bmp"}) pictures.emplace_back(fixed);
    // Reordering or renaming these changes the hash of every level.
    static constexpr std::array<const char*, 8> kItems{"coin", "chest", "ammo", "skull",
                                                       "speeddown", "speedup", "stop", "tnt"};
    for (const char* item : kItems) pictures.push_back(std::string("items/") + item + ".bmp");
    TFolderListings listings;
    for (std::string name : pictures) {
        // The changed name serves as both label and lookup path, so "a\b.bmp" and "a/b.bmp" give
        // the same part.
        std::replace(name.begin(), name.end(), '\\', '/');
        parts.push_back({name, BytesOf(name.empty() ? std::string() : Find(name, startDir, dataDir, listings))});
    }
    return parts;
}

TLevelId LevelIdOf(const std::string& name, const std::string& levelFile, const std::string& startDir,
                   const std::string& dataDir) {
    const std::vector<TLevelPart> parts = LevelParts(levelFile, startDir, dataDir);
    // The name goes on a line of the table's file and onto the screen: no control characters.
    std::string shown = name;
    // Without the cast, UTF-8 bytes would be negative where char is signed and turn into '?'.
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return TLevelId{.Name = shown, .Hash = HashText(LevelHash(parts))};
}

} // namespace yr::app
