#pragma once
// How a level is known to its score table: its name and a hash of every file it brings, so an
// edited level (or an edited picture) starts a table of its own. A server that keeps tables
// later computes the same id from the same bytes, so the hash is written down here exactly:
//
//   FNV-1a, 64 bits (offset basis 0xcbf29ce484222325, prime 0x100000001b3), over the parts in
//   the order given; each part contributes its label's bytes, one zero byte, its length as
//   eight bytes little-endian, then its bytes. A missing file contributes its label, a zero
//   byte and eight bytes of 0xff, and no content.
//
// The id is "<hash as 16 lower-case hex digits>"; the level's name goes beside it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace yr::app {

struct TLevelPart {
    std::string Label;                          // the file's name as the level names it
    std::optional<std::vector<unsigned char>> Bytes; // none: the file is not there
};

[[nodiscard]] std::uint64_t LevelHash(std::span<const TLevelPart> parts);
[[nodiscard]] std::string HashText(std::uint64_t hash);

struct TLevelId {
    std::string Name; // shown to players
    std::string Hash; // HashText of LevelHash
    // A file name for this level's table: the name's letters, digits, '-' and '_' (others become
    // '_', at most 40), a '-', then the hash.
    [[nodiscard]] std::string FileStem() const;
};

// The parts of a level as the game would load it: the level file, its maze picture, its ghost
// strips in the file's order, then the player's, the crosshair's, the spawned ghost's strips and
// the eight item pictures. Each picture is taken from `startDir` when it is there, else from
// `dataDir`; labels use '/' between folders and keep the level's letter case.
[[nodiscard]] std::vector<TLevelPart> LevelParts(const std::string& levelFile, const std::string& startDir,
                                                 const std::string& dataDir);

// The id of the level in `levelFile`, named `name` (control characters in it become '?').
[[nodiscard]] TLevelId LevelIdOf(const std::string& name, const std::string& levelFile, const std::string& startDir,
                                 const std::string& dataDir);

} // namespace yr::app
