/*
 * Finds a random spot by drawing and rejecting, for presents and jumping ghosts alike; callers
 * must restore X and Y themselves on failure.
 */
#include "sprites/TSpriteUnit.h"

namespace yr {

// A player at (100, 100) keeps 60 to 180 clear on both axes.
TRect PlayerKeepOut(const TSprite& player) {
    return Rect(player.X - 40, player.Y - 40, player.X + 80, player.Y + 80);
}

TRect BodyAt(std::int32_t X, std::int32_t Y) { return Rect(X + 5, Y, X + 35, Y + kSpriteSize); }

bool FindFreePlace(TRandomGenerator& random, std::int32_t& X, std::int32_t& Y, const TSprite& player,
                   const std::vector<TRect>& walls, std::int32_t maxTries) {
    for (std::int32_t attempt = 0; attempt < maxTries; ++attempt) {
        X = random.Below(560) + 40;
        Y = random.Below(360) + 40;
        bool taken = Touches(BodyAt(X, Y), PlayerKeepOut(player));
        const TRect square = Rect(X, Y, X + kSpriteSize, Y + kSpriteSize);
        // Each wall is tested against the full square, not the narrower body used for the player.
        for (const TRect& wall : walls) taken = Touches(square, wall) || taken;
        if (!taken) return true;
    }
    return false;
}

} // namespace yr
