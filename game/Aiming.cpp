/*
 * Moves the crosshair with the pointer, finds the ghost it touches and turns a click into a shot.
 * UpdateCrosshair stores the pointer in MousePos before CheckForAim tests it, and a click reuses
 * that stored place. Crosshair direction 1 follows the pointer; direction 2 stays put until the
 * firing animation ends.
 */
#include "game/Unit1.h"

namespace yr {

void TForm1::UpdateCrosshair(TSprite& crosshair) {
    MousePos = Mouse.CursorPos();
    if (crosshair.Direction == 1) {
        crosshair.X = MousePos.X;
        crosshair.Y = MousePos.Y;
    }
    (void)CheckForAim();
    crosshair.Draw(Game.BlendTable, TheMap->FrameBitmap);
}

// Returns the highest index among touched ghosts, or -1. Each call also steps the firing
// animation, three calls a frame: 18 calls from frame 0 back to following.
std::int32_t TForm1::CheckForAim() {
    std::int32_t result = -1;
    const TRect aim = Rect(MousePos.X + 20, MousePos.Y + 20, MousePos.X + 30, MousePos.Y + 30);
    for (std::int32_t i = 0; i < Ghosts.Count(); ++i) {
        if (Touches(aim, Ghosts[i].Square())) result = i;
    }
    TSprite& crosshair = Crosshair();
    if (crosshair.Direction < 2) {
        crosshair.AnimFrame = result >= 0 ? 1 : 0;
        crosshair.Direction = 1;
    } else {
        ++crosshair.AnimCounter;
        if (crosshair.AnimCounter > 2) {
            crosshair.AnimCounter = 0;
            ++crosshair.AnimFrame;
        }
        if (crosshair.AnimFrame > 5) {
            crosshair.AnimFrame = 0;
            crosshair.Direction = 1;
        }
    }
    return result;
}

void TForm1::DXDraw1Click() {
    if (!created_ || ShotsLeft <= 0) return;
    const std::int32_t index = CheckForAim();
    if (index == -1) return;
    TSprite& ghost = Ghosts[index];
    if (ghost.Frozen) return;

    TSprite& crosshair = Crosshair();
    crosshair.Direction = 2;
    crosshair.AnimFrame = 0;

    ghost.Level = std::max(ghost.Level - 1, 1);
    ghost.Frozen = true;
    // Uses the speed from before the hit, so it must precede the next line: speed 5 gives 152.
    ghost.FreezeTicks = 302 - 30 * ghost.Speed;
    ghost.Speed = (10 - ghost.Level) / 2 + 2;
    ghost.Direction = static_cast<std::uint8_t>(Game.Random(4) + 1);
    // Only levels 1 and 2 reach speed 6; level 3 gives 7 / 2 + 2 = 5. The vertical test runs last,
    // so it overrides the horizontal one.
    if (ghost.Speed > 5) {
        const TSprite& player = Player();
        if (player.X > ghost.X + 80)
            ghost.Direction = dirRight;
        else if (player.X < ghost.X - 40)
            ghost.Direction = dirLeft;
        if (player.Y > ghost.Y + 80)
            ghost.Direction = dirDown;
        else if (player.Y < ghost.Y - 40)
            ghost.Direction = dirUp;
    }
    --ShotsLeft;
}

} // namespace yr
