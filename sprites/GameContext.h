#pragma once
// What the rules of one game share besides the level and the actors: the generator every random
// number comes from, the cross-fade table every actor is drawn through, where files are looked
// up, and the strips read so far. The form owns one and hands it down; two games in one process
// have one each.
#include "fx/GraphicFX.h"
#include "platform/Files.h"
#include "platform/Random.h"
#include "sprites/StripCache.h"

#include <cstdint>
#include <utility>

namespace yr {

class TGameContext {
public:
    explicit TGameContext(TFileLookup files) : Files(std::move(files)) {}
    // A game's state is never duplicated by accident: the table alone is 704 KiB.
    TGameContext(const TGameContext&) = delete;
    TGameContext& operator=(const TGameContext&) = delete;

    TRandomGenerator Generator;
    TBlendTable BlendTable;
    TFileLookup Files;
    TStripCache Strips;
    // Frozen ghosts are drawn under a steady tint instead of flashing (a player's setting).
    bool CalmFlashing = false;

    // Random(N) of the game: 0 to N - 1 from this game's generator; 0 when N <= 0.
    [[nodiscard]] std::int32_t Random(std::int32_t n) { return Generator.Below(n); }
    void RandSeed(std::uint64_t seed) { Generator.Seed(seed); }
};

} // namespace yr
