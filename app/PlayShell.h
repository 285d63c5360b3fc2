#pragma once
// What the player meets around the game in its window: P (or a pad's Start) pauses and resumes,
// losing the focus pauses when the settings say so, Tab shows the level's best scores, and the
// first game over enters the game in the table and shows it with the new entry marked.
//
// A paused beat does not reach the game at all, as a beat of a minimised window takes no step:
// no tick is counted and no input is taken, so recordings and replays are the same with pauses
// or without. Clicks and Alt+Enter while paused are dropped rather than saved for later.
#include "app/LevelId.h"
#include "app/ScoreKeeper.h"
#include "app/Scores.h"
#include "app/ShellDisplay.h"
#include "app/WindowSession.h"

#include <functional>
#include <optional>
#include <string>

namespace yr::app {

struct TScoring {
    TScoreStore* Store = nullptr;
    // Works out the level's id when it is first needed (Tab, the game over), so reading every
    // file of the level again never holds up the window's first frame.
    std::function<TLevelId()> Level{};
    // Who the game is entered under, asked at the game over (the login name is looked up only
    // then); empty: nobody, and the game enters no table.
    std::function<std::string()> Name{};
};

class TPlayShell final : public ITickTarget {
public:
    // `keeper` follows the game when it is scored; `report` gets what the player should read
    // on the terminal as well (a table set aside, a table that could not be written).
    TPlayShell(TWindowSession& session, TShellDisplay& display, TScoreKeeper* keeper, TScoring scoring,
               bool pauseOnFocusLoss, std::function<void(const std::string&)> report);

    [[nodiscard]] TTickSchedule Schedule() const override { return session_.Schedule(); }
    void KeyDown(std::uint16_t virtualKey, TShiftState shift) override;
    // P and Tab switch once a press, however long they are held; other keys repeat as ever.
    void KeyRepeat(std::uint16_t virtualKey, TShiftState shift) override;
    void Click() override;
    void Tick() override;

    [[nodiscard]] bool Paused() const { return paused_; }
    [[nodiscard]] bool TableShown() const { return tableShown_; }
    // Where the game's entry went, once it has been entered.
    [[nodiscard]] const std::optional<std::size_t>& Place() const { return place_; }

private:
    void SetPaused(bool paused);
    void EnterResult();
    void ShowOverlay();
    [[nodiscard]] TScoreTable LoadTable();
    [[nodiscard]] const TLevelId& Level();

    TWindowSession& session_;
    TShellDisplay& display_;
    TScoreKeeper* keeper_;
    TScoring scoring_;
    bool pauseOnFocusLoss_;
    std::function<void(const std::string&)> report_;
    bool paused_ = false;
    bool tableShown_ = false;
    bool entered_ = false;
    bool continuedSeen_ = false;
    std::optional<std::size_t> place_;
    std::optional<TScoreTable> table_;
    std::optional<TLevelId> level_;
    std::string headline_;
};

} // namespace yr::app
