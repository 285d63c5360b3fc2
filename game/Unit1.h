#pragma once
// The game's form: it owns the timer, the display and the input components, holds the whole
// game state, and carries the handlers that run the game tick by tick. What a tick reads of the
// keyboard and the pointer reaches it through DXInput1 and Mouse, fed by the game's runner.
#include "level/TMapUnit.h"
#include "platform/Display.h"
#include "platform/ErrorSink.h"
#include "platform/FormEvents.h"
#include "platform/Input.h"
#include "platform/Pointer.h"
#include "platform/Timer.h"
#include "presents/TPowerUpUnit.h"
#include "sprites/TSpriteUnit.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace yr {

inline constexpr std::uint32_t kTickMilliseconds = 25;
inline constexpr std::int32_t kStartShots = 15;
// Where the runner stands when the game starts.
inline constexpr std::int32_t kPlayerStartX = 250;
inline constexpr std::int32_t kPlayerStartY = 350;

// The seventh entry is at index 7; index 0 is unused so the table reads as the game counts.
inline constexpr std::array<const char*, 8> DeathVerbs{
    "", "hit", "killed", "violated", "touched inappropriately", "destroyed", "scared to death", "defeated"};

// The services the form runs on: the real SDL ones, or null twins in tests and headless runs.
// The keyboard and the pointer are not among them: a tick gets its input as data (TTickInput).
struct TFormServices {
    IDisplayBackend& Display;
    ITextRenderer* Text = nullptr;
    IErrorSink& Errors;
    std::uint64_t Seed = 0;                     // the generator's seed, chosen by whoever starts the game
    std::string ThousandsSeparator = ",";       // the user's, looked up once by the caller
    std::string LevelFile = "Map.map";
    bool StartFullScreen = true;
    std::string DataDir{};  // the program's folder as the rules mean it; empty: the executable's
    std::string StartDir{}; // where the rules' current directory starts; empty: the working directory
    bool CalmFlashing = false; // frozen ghosts keep a steady tint; drawing only
};

class TForm1 final {
public:
    explicit TForm1(TFormServices services);

    // Components, in the form's order.
    TTimer MainGameTimer;
    TDXDraw DXDraw1;
    TDXInput DXInput1;
    TMouse Mouse;
    TFormSettings Settings;

    // The game state.
    TGameContext Game; // the generator, the blend table and the file lookup
    TSprites Ghosts;
    TSprites Actors;
    TPowerUp ThePowerUp;
    std::unique_ptr<TMap> TheMap;
    std::int64_t Score = 0;
    std::int32_t ShotsLeft = 0;
    std::int32_t PresentsCollected = 0;
    TPoint MousePos{};
    // The last game-over message written, empty while the game runs.
    std::string GameOverMessage;

    // Builds the whole game state. Raises EPlatformError when it cannot, leaving the form
    // unusable: the caller reports the error and ends the program.
    void FormCreate();
    void StartTimerTimer();
    void MainGameTimerTimer();
    void DXDraw1KeyUp(std::uint16_t Key, TShiftState Shift);
    [[nodiscard]] std::int32_t CheckForAim();
    std::int32_t CheckForHit();
    void BlackFont();
    void LargeFont();
    void DrawText();
    void DXDraw1Click();
    void UpdateCrosshair(TSprite& crosshair);

    [[nodiscard]] TSprite& Player() { return Actors[0]; }
    [[nodiscard]] TSprite& Crosshair() { return Actors[1]; }
    [[nodiscard]] bool Created() const { return created_; }
    // The four HUD texts as DrawText writes them.
    [[nodiscard]] std::array<std::string, 4> HudTexts() const;
    [[nodiscard]] IErrorSink& Errors() { return services_.Errors; }

private:
    [[nodiscard]] TPlayfield Playfield();
    [[nodiscard]] TPresentWorld PresentWorld();

    TFormServices services_;
    bool created_ = false;
};

} // namespace yr
