#include "fx/GraphicFX.h"
#include "sprites/TSpriteUnit.h"

namespace yr {

void TSprites::UpdateGhosts(TGameContext& game, const TPlayfield& field, const TSprite& player,
                            const TPresentSpot& present) {
    // Everyone is erased before anyone is drawn, so no erase wipes out a ghost drawn this tick.
    for (const auto& ghost : items_) ghost->Erase(field.FrameBitmap, field.Background);
    // Index loop: a ghost's move never adds ghosts, but keep it safe against growth anyway.
    for (std::size_t i = 0; i < items_.size(); ++i) items_[i]->Think(game, field, player, present);
}

void TSprite::Think(TGameContext& game, const TPlayfield& field, const TSprite& player, const TPresentSpot& present) {
    if (game.Random(45) == 1) Direction = static_cast<std::uint8_t>(game.Random(4) + 1);

    if (Kind == 3 && game.Random(1000) < (10 - Level) * 3) {
        const std::int32_t stoodX = X;
        const std::int32_t stoodY = Y;
        if (!FindFreePlace(game.Generator, X, Y, player, field.Walls)) {
            // No free place in the level: the ghost stays where it stood.
            X = stoodX;
            Y = stoodY;
        }
    }

    if (Kind == 2) {
        const std::int32_t cx = present.X + present.Width / 2;
        const std::int32_t cy = present.Y + present.Height / 2;
        Speed = (cx == X + 20 && cy == Y + 20) ? 7 : 2;
    }

    MoveGhost(game, field);
}

void TSprite::MoveGhost(TGameContext& game, const TPlayfield& field) {
    PrevX = X;
    PrevY = Y;
    if (Frozen) {
        --FreezeTicks;
        // Every frame flashes, the one on show or not; the shared strip holds each look ready.
        Look = Flashed(Look);
        if (FreezeTicks == 0) Frozen = false;
    } else {
        Step();
    }
    for (const TRect& wall : field.Walls) {
        if (Touches(Square(), wall)) {
            X = PrevX;
            Y = PrevY;
            Direction = static_cast<std::uint8_t>(game.Random(4) + 1);
        }
    }

    ++AnimCounter;
    if (AnimCounter == 15) {
        AnimCounter = 0;
        AnimFrame = AnimFrame == 0 ? 1 : 0;
    }

    Draw(game.BlendTable, field.FrameBitmap);
}

} // namespace yr
