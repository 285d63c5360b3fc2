#include "sprites/TSpriteUnit.h"

namespace yr {

void TSprite::MovePlayer(TGameContext& game, TDXInput& input, TSprites& ghosts, const TPlayfield& field,
                         const TPresentSpot& present) {
    input.Update();
    Erase(field.FrameBitmap, field.Background);
    // Between ticks X may hold the second copy's place; moves and wall tests use the first.
    if (X > 600)
        X -= 640;
    else if (X < 0)
        X += 640;

    ghosts.UpdateGhosts(game, field, *this, present);

    const TDXInputStates& states = input.States;
    if (states.test(isUp))
        Direction = dirUp;
    else if (states.test(isDown))
        Direction = dirDown;
    if (states.test(isLeft))
        Direction = dirLeft;
    else if (states.test(isRight))
        Direction = dirRight;

    PrevX = X;
    PrevY = Y;
    Step();
    for (const TRect& wall : field.Walls) {
        if (Touches(Square(), wall)) {
            X = PrevX;
            Y = PrevY;
        }
    }

    ++AnimCounter;
    if (AnimCounter > 3) {
        AnimCounter = 0;
        AnimFrame = AnimFrame == 0 ? 1 : 0;
    }

    Draw(game.BlendTable, field.FrameBitmap);
    // Standing across an edge, the player shows on both sides.
    if (X > 600) {
        X -= 640;
        Draw(game.BlendTable, field.FrameBitmap);
    } else if (X < 0) {
        X += 640;
        Draw(game.BlendTable, field.FrameBitmap);
    }
}

} // namespace yr
