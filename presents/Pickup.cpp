#include "presents/TPowerUpUnit.h"

#include <algorithm>

namespace yr {

namespace {

void AddSkullGhost(TPresentWorld& world) {
    TSprite& player = world.Player;
    world.Ghosts.Add(world.Game, "3.bmp", player.X + 80, player.Y, 10);
    TSprite& ghost = world.Ghosts.Last();
    if (FindFreePlace(world.Game.Generator, ghost.X, ghost.Y, player, world.Map.Walls)) return;
    // The level has no free place: ignore the walls, but never put the new ghost where it
    // could touch the player at once. The scan takes no random numbers.
    for (std::int32_t y = 40; y < 400; y += 40) {
        for (std::int32_t x = 40; x < 600; x += 40) {
            if (!Touches(BodyAt(x, y), PlayerKeepOut(player))) {
                ghost.X = x;
                ghost.Y = y;
                return;
            }
        }
    }
}

} // namespace

void TPowerUp::CheckForPickup(TPresentWorld& world) {
    TSprite& player = world.Player;
    if (!Touches(Bounds(), player.Square())) return;
    TicksLeft = 0;
    ++world.PresentsCollected;
    if (Kind == pkChest) {
        do {
            Kind = world.Game.Random(8) + 1;
        } while (Kind == pkChest);
    }
    switch (Kind) {
    case pkCoin: world.Score += 500; break;
    case pkAmmo: ++world.ShotsLeft; break;
    case pkSkull: AddSkullGhost(world); break;
    case pkSpeedDown:
        if (--player.Speed < 1) player.Speed = 10;
        break;
    case pkSpeedUp: ++player.Speed; break;
    case pkStop:
        for (std::int32_t i = 0; i < world.Ghosts.Count(); ++i) {
            TSprite& ghost = world.Ghosts[i];
            if (ghost.Frozen) continue;
            ghost.FreezeTicks = world.Game.Random(125) * 2 + 200;
            ghost.Frozen = true;
        }
        break;
    case pkTNT:
        for (std::int32_t i = 0; i < world.Ghosts.Count(); ++i) {
            TSprite& ghost = world.Ghosts[i];
            if (ghost.Frozen) continue;
            ghost.Level = std::max(ghost.Level - 2, 1);
            ghost.Frozen = true;
            ghost.FreezeTicks = 302 - 50 * ghost.Speed;
            // A racing ghost (speed 7) would get a negative count and never thaw; give it the
            // shortest even freeze instead.
            if (ghost.FreezeTicks < 2) ghost.FreezeTicks = 2;
            ghost.Speed = (10 - ghost.Level) / 2 + 2;
        }
        break;
    default: break;
    }
}

} // namespace yr
