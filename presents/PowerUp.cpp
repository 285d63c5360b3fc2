/*
 * Takes the present through its life, with TicksLeft as the switch. At zero or below, Update rolls
 * for a spawn; above zero, it lets ghosts carry the present, tests for pickup, draws it and counts
 * down. Spawn sets TicksLeft last, once a place is found, so a failed placement leaves the present
 * off the board.
 */
#include "fx/GraphicFX.h"
#include "presents/TPowerUpUnit.h"

#include <array>
#include <limits>

namespace yr {

std::string PowerUpPictureFile(std::int32_t kind) {
    static constexpr std::array<const char*, 8> names{"coin", "chest", "ammo", "skull", "speeddown", "speedup", "stop", "tnt"};
    if (kind < 1 || kind > 8) return {};
    return std::string("items\\") + names[static_cast<std::size_t>(kind - 1)] + ".bmp";
}

void TPowerUp::Update(TPresentWorld& world, TBitmap& Target, const TBitmap& Source) {
    if (TicksLeft > 0) {
        UpdateActive(world, Target, Source);
        return;
    }
    // Random gives 0 to N - 1, so a timer of 50 spawns on one tick in 50 on average, while a timer
    // of 1 or less never yields 1 and so never spawns.
    if (world.Game.Random(world.Map.PowerUpTimer) == 1) Spawn(world);
}

void TPowerUp::Spawn(TPresentWorld& world) {
    const std::vector<std::int32_t>& kinds = world.Map.PowerUpKinds;
    // A level that lists no kinds never gets a present.
    if (kinds.empty()) return;
    // A kind listed twice is twice as likely to be picked.
    Kind = kinds[static_cast<std::size_t>(world.Game.Random(static_cast<std::int32_t>(kinds.size())))];
    if (Kind >= 1 && Kind <= 8) Picture.LoadFromFile(world.Game.Files, PowerUpPictureFile(Kind));
    world.Game.Files.EnterDataDir();
    Picture.TransparentColor = TColor24{KeyColour.R, KeyColour.G, KeyColour.B};
    Picture.Transparent = true;

    // FindFreePlace overwrites X and Y on every try, even when it fails, so the old place is kept
    // for restoring.
    const std::int32_t oldX = X;
    const std::int32_t oldY = Y;
    if (!FindFreePlace(world.Game.Generator, X, Y, world.Player, world.Map.Walls)) {
        // Nowhere to put it this time; a later tick tries again.
        X = oldX;
        Y = oldY;
        return;
    }
    TicksLeft = world.Map.PowerUpDuration;
}

void TPowerUp::UpdateActive(TPresentWorld& world, TBitmap& Target, const TBitmap& Source) {
    FollowGhosts(world.Ghosts);
    CheckForPickup(world);
    TCanvas(Target).Draw(X, Y, Picture);
    // A level may start the count anywhere; at the lowest number it stays rather than wrap.
    if (TicksLeft == 1 && world.Map.PresentsTotal > std::numeric_limits<std::int32_t>::min()) --world.Map.PresentsTotal;
    --TicksLeft;
    // Erasing follows the draw above, so the last tick leaves clean ground in Target.
    if (TicksLeft < 1) Erase(Target, Source);
}

void TPowerUp::Erase(TBitmap& Target, const TBitmap& Source) const {
    const TRect square = Rect(X, Y, X + kSpriteSize, Y + kSpriteSize);
    TCanvas(Target).CopyRect(square, Source, square);
}

void TPowerUp::FollowGhosts(const TSprites& ghosts) {
    const std::int32_t w = Picture.Width();
    const std::int32_t h = Picture.Height();
    for (std::int32_t i = 0; i < ghosts.Count(); ++i) {
        const TSprite& ghost = ghosts[i];
        const TRect g = ghost.Square();
        // The copies one playfield width away catch contact across the edge: a present at X = 630
        // is also tested at -10, where a ghost at X = -20 reaches it.
        const bool touches = Touches(Rect(X, Y, X + w, Y + h), g) ||
                             Touches(Rect(X - 640, Y, X - 640 + w, Y + h), g) ||
                             Touches(Rect(X + 640, Y, X + 640 + w, Y + h), g);
        if (!touches) continue;
        // Centres the picture on the ghost: width 32 and ghost X = 100 give 104. Later ghosts in
        // the loop are tested against this new place.
        X = ghost.X + 20 - w / 2;
        Y = ghost.Y + 20 - h / 2;
        if (X > 640) X -= 640;
        if (X < 0) X += 640;
    }
}

} // namespace yr
