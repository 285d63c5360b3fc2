/*
 * Runs the form's timer ticks and the full-screen toggle. The first tick paints the background and
 * hands the timer to the frame handler. Each later tick erases, moves and redraws in the frame
 * bitmap, copies that to the surface, then adds the hit result and texts before flipping.
 */
#include "game/TickInput.h"
#include "game/Unit1.h"

namespace yr {

void TForm1::StartTimerTimer() {
    DXDraw1.Surface().Draw(0, 0, TheMap->Background);
    MainGameTimer.SetOnTimer([this] { MainGameTimerTimer(); });
    // TGameRunner::StandsStill compares against this interval to tell frame ticks from the first
    // one.
    MainGameTimer.SetInterval(kTickMilliseconds);
}

void TForm1::MainGameTimerTimer() {
    if (!DXDraw1.CanDraw()) {
        // The screen was lost; rebuild it only once the player is back in the game's window.
        if (DXDraw1.HasFocus()) {
            DXDraw1.Initialize(Settings);
            BlackFont();
        }
        return;
    }
    TBitmap& frame = TheMap->FrameBitmap;
    const TBitmap& background = TheMap->Background;
    const TPlayfield field = Playfield();

    // Erasing comes before the updates below, while the crosshair and present still hold the
    // positions they were drawn at.
    Crosshair().Erase(frame, background);
    ThePowerUp.Erase(frame, background);
    Player().MovePlayer(Game, DXInput1, Ghosts, field, ThePowerUp.Spot());
    TPresentWorld world = PresentWorld();
    ThePowerUp.Update(world, frame, background);
    UpdateCrosshair(Crosshair());

    TSurface& surface = DXDraw1.Surface();
    surface.Draw(0, 0, frame);
    // Runs after the copy, so its boxes and message land on the surface only and never need
    // erasing from the frame bitmap.
    CheckForHit();
    DrawText();
    DXDraw1.ReleaseCanvas();
    DXDraw1.Flip();
}

void TForm1::DXDraw1KeyUp(std::uint16_t Key, TShiftState Shift) {
    if (!IsAltEnter(Key, Shift)) return;
    MainGameTimer.SetEnabled(false);
    if (DXDraw1.FullScreen) {
        DXDraw1.FullScreen = false;
        Settings.BorderStyle = TBorderStyle::bsDialog;
        Settings.ClientWidth = 640;
        Settings.ClientHeight = 480;
        Settings.Position = TPosition::poScreenCenter;
    } else {
        DXDraw1.FullScreen = true;
        Settings.BorderStyle = TBorderStyle::bsNone;
        services_.Display.HideCursor();
    }
    DXDraw1.Initialize(Settings);
    BlackFont();
    // The game runs again, so the last game-over message no longer stands.
    GameOverMessage.clear();
    // Switched on whatever its state before, so the toggle also resumes a game that CheckForHit
    // stopped.
    MainGameTimer.SetEnabled(true);
}

} // namespace yr
