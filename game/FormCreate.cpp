/*
 * Sets the form up in two stages. The constructor stores the services and starts the timer, while
 * FormCreate prepares the display, map and sprites that the frame handlers use. Playfield and
 * PresentWorld dereference TheMap, so they need FormCreate to have run.
 */
#include "fx/GraphicFX.h"
#include "game/Unit1.h"
#include "platform/Errors.h"

namespace yr {

// DXDraw1 and Game read the parameter that services_ moves from, so the class must declare
// services_ after both.
TForm1::TForm1(TFormServices services)
    : DXDraw1(services.Display, services.Text), Game(TFileLookup(services.StartDir, services.DataDir)),
      services_(std::move(services)) {
    // The stored settings: the first tick comes after 1 ms and starts the frame clock.
    Game.CalmFlashing = services_.CalmFlashing;
    MainGameTimer.SetInterval(1);
    MainGameTimer.SetOnTimer([this] { StartTimerTimer(); });
    MainGameTimer.SetEnabled(true);
    DXDraw1.FullScreen = services_.StartFullScreen;
    Settings.BorderStyle = services_.StartFullScreen ? TBorderStyle::bsNone : TBorderStyle::bsDialog;
}

void TForm1::FormCreate() {
    Game.RandSeed(services_.Seed);
    DXDraw1.Initialize(Settings);
    Ghosts = TSprites();
    services_.Display.HideCursor();
    ThePowerUp = TPowerUp();
    TheMap = std::make_unique<TMap>(Game, services_.LevelFile, Ghosts);
    if (!TheMap->Loaded())
        throw EPlatformError("cannot find the level file \"" + services_.LevelFile + "\" in " +
                             Game.Files.CurrentDir());
    BuildBlendTable(Game.BlendTable, 10);
    Actors = TSprites();
    // The player must be added first: SnapshotOf reads it as Actors[0].
    Actors.Add(Game, "Player.bmp", kPlayerStartX, kPlayerStartY, 10);
    Player().Speed = 5;
    Actors.Add(Game, "CrossHairs.bmp", 0, 0, 10);
    Crosshair().Direction = 1;
    BlackFont();
    ShotsLeft = kStartShots;
    // Set last, so that after a start-up that threw, DXDraw1Click still returns at once.
    created_ = true;
}

TPlayfield TForm1::Playfield() { return TPlayfield{TheMap->FrameBitmap, TheMap->Background, TheMap->Walls}; }

TPresentWorld TForm1::PresentWorld() {
    return TPresentWorld{Game, *TheMap, Ghosts, Player(), Score, ShotsLeft, PresentsCollected};
}

} // namespace yr
