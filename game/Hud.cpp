/*
 * Ends the game when a ghost touches the player, and writes the status texts. CheckForHit stops
 * the timer and draws the message and touch boxes, but the tick under way still finishes, so
 * DrawText and the flip put them on screen. BlackFont and LargeFont set the style that later
 * TextOut calls use.
 */
#include "game/Unit1.h"
#include "platform/Convert.h"

namespace yr {

namespace {

void SetTextStyle(TSurface& surface, TColor24 colour) {
    surface.BrushStyle = TBrushStyle::bsClear;
    surface.Font.Color = colour;
    surface.Font.Name = "Ariel";
    surface.Font.Size = 18;
}

// The player's box starts 5 below its Y and the ghost's at its Y: at Y 100 they span 105 to 140
// and 100 to 140.
TRect PlayerTouchBox(const TSprite& s) { return Rect(s.X + 5, s.Y + 5, s.X + 35, s.Y + 40); }
TRect GhostTouchBox(const TSprite& s) { return Rect(s.X + 5, s.Y, s.X + 35, s.Y + 40); }

} // namespace

void TForm1::BlackFont() { SetTextStyle(DXDraw1.Surface(), TColor24{0, 0, 0}); }

void TForm1::LargeFont() { SetTextStyle(DXDraw1.Surface(), TColor24{250, 250, 250}); }

// Frozen ghosts cannot hit. When several touch the player, the highest index is the one reported;
// -1 means no hit and leaves the game running.
std::int32_t TForm1::CheckForHit() {
    std::int32_t result = -1;
    const TRect playerBox = PlayerTouchBox(Player());
    for (std::int32_t i = 0; i < Ghosts.Count(); ++i) {
        if (Ghosts[i].Frozen) continue;
        if (Touches(GhostTouchBox(Ghosts[i]), playerBox)) result = i;
    }
    if (result == -1) return result;

    MainGameTimer.SetEnabled(false);
    LargeFont();
    GameOverMessage = std::string("Yulerunner has been ") + DeathVerbs[static_cast<std::size_t>(Game.Random(7) + 1)] +
                      " by Ghost " + std::to_string(result);
    TSurface& surface = DXDraw1.Surface();
    surface.TextOut(5, 410, GameOverMessage);
    const TRect ghostBox = GhostTouchBox(Ghosts[result]);
    surface.PenColor = TColor24{0, 0, 255};
    surface.FrameRect(playerBox);
    surface.PenColor = TColor24{255, 0, 0};
    surface.FrameRect(ghostBox);
    surface.PenColor = TColor24{255, 255, 255};
    // Framed last so that the shared area shows on top of both boxes.
    TRect overlap;
    IntersectRect(overlap, playerBox, ghostBox);
    surface.FrameRect(overlap);
    // DrawText sets no style of its own, so the black one must be back before it runs.
    BlackFont();
    return result;
}

// Gives a total of 0 while there is no map. The order must match kPlaces in DrawText, which pairs
// texts and positions by index.
std::array<std::string, 4> TForm1::HudTexts() const {
    return {"Score:   " + FormatGrouped(Score, services_.ThousandsSeparator),
            "Presents:" + std::to_string(PresentsCollected) + "/" +
                std::to_string(TheMap ? TheMap->PresentsTotal : 0),
            "Stage: 1-1", "Shots Left: " + std::to_string(ShotsLeft)};
}

void TForm1::DrawText() {
    static constexpr std::array<TPoint, 4> kPlaces{{{5, 5}, {240, 5}, {500, 5}, {5, 445}}};
    const std::array<std::string, 4> texts = HudTexts();
    TSurface& surface = DXDraw1.Surface();
    for (std::size_t i = 0; i < texts.size(); ++i) surface.TextOut(kPlaces[i].X, kPlaces[i].Y, texts[i]);
}

} // namespace yr
