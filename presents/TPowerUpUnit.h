#pragma once
// The one present object: where and when a present is placed, how long it stays, how ghosts
// carry it, and what picking it up does.
#include "level/TMapUnit.h"
#include "platform/Bitmap.h"
#include "sprites/TSpriteUnit.h"

#include <cstdint>
#include <string>

namespace yr {

enum TPowerUpKind : std::int32_t {
    pkCoin = 1,
    pkChest = 2,
    pkAmmo = 3,
    pkSkull = 4,
    pkSpeedDown = 5,
    pkSpeedUp = 6,
    pkStop = 7,
    pkTNT = 8,
};

// The item picture of a kind from 1 to 8, as the level names it ("items\coin.bmp").
[[nodiscard]] std::string PowerUpPictureFile(std::int32_t kind);

// The game state a present reaches: the game's generator, table and file lookup, the level, the
// actors and the counters its effects change.
struct TPresentWorld {
    TGameContext& Game;
    TMap& Map;
    TSprites& Ghosts;
    TSprite& Player;
    std::int64_t& Score;
    std::int32_t& ShotsLeft;
    std::int32_t& PresentsCollected;
};

class TPowerUp {
public:
    TPowerUp() = default;

    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t TicksLeft = 0;
    std::int32_t Kind = 0;
    TBitmap Picture;

    [[nodiscard]] bool OnBoard() const { return TicksLeft > 0; }
    [[nodiscard]] TPresentSpot Spot() const { return TPresentSpot{X, Y, Picture.Width(), Picture.Height()}; }
    [[nodiscard]] TRect Bounds() const { return Rect(X, Y, X + Picture.Width(), Y + Picture.Height()); }

    // The present's work for one tick: place one by chance, or carry, test, draw and count down.
    void Update(TPresentWorld& world, TBitmap& Target, const TBitmap& Source);
    // Restores the 40 x 40 square at the present's place.
    void Erase(TBitmap& Target, const TBitmap& Source) const;

    void Spawn(TPresentWorld& world);
    void UpdateActive(TPresentWorld& world, TBitmap& Target, const TBitmap& Source);
    void FollowGhosts(const TSprites& ghosts);
    void CheckForPickup(TPresentWorld& world);
};

} // namespace yr
