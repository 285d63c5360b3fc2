/*
 * Sits between the window and the game session, deciding which keys, clicks and beats get through,
 * and draws the overlay. An unpaused beat steps the session first, then looks to the keeper for a
 * game over or a continued game, then checks for lost focus. Whatever changes the pause, the table
 * or the headline ends in ShowOverlay, which rebuilds all the lines from those fields.
 */
#include "app/PlayShell.h"

#include "platform/Input.h"
#include "platform/TextFile.h"

namespace yr::app {

TPlayShell::TPlayShell(TWindowSession& session, TShellDisplay& display, TScoreKeeper* keeper, TScoring scoring,
                       bool pauseOnFocusLoss, std::function<void(const std::string&)> report)
    : session_(session),
      display_(display),
      keeper_(keeper),
      scoring_(std::move(scoring)),
      pauseOnFocusLoss_(pauseOnFocusLoss),
      report_(std::move(report)) {}

// Tab is handled before the pause check, so the table can be opened and closed while paused.
// Ctrl+P and Alt+P are not the pause key and go on to the session.
void TPlayShell::KeyDown(std::uint16_t virtualKey, TShiftState shift) {
    if (virtualKey == vk::P && !shift.Alt && !shift.Ctrl) {
        SetPaused(!paused_);
        return;
    }
    if (virtualKey == vk::Tab && !shift.Alt) {
        tableShown_ = !tableShown_;
        ShowOverlay();
        return;
    }
    if (!paused_) session_.KeyDown(virtualKey, shift);
}

void TPlayShell::KeyRepeat(std::uint16_t virtualKey, TShiftState shift) {
    if ((virtualKey == vk::P || virtualKey == vk::Tab) && !shift.Alt) return;
    KeyDown(virtualKey, shift);
}

void TPlayShell::Click() {
    if (!paused_) session_.Click();
}

void TPlayShell::SetPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    ShowOverlay();
}

void TPlayShell::Tick() {
    if (paused_) return;
    session_.Tick();
    if (keeper_ != nullptr) {
        // Tested before Continued(), so if both turn true in one beat the score is still entered,
        // and the block below then hides the table and replaces the headline.
        if (keeper_->Result() && !entered_) EnterResult();
        if (keeper_->Continued() && !continuedSeen_) {
            // Play goes on past the game over; the table steps aside and says it no longer counts.
            continuedSeen_ = true;
            tableShown_ = false;
            headline_ = "Continued after the game over: this play is not scored.";
            ShowOverlay();
        }
    }
    // TakeFocusLost() stands first so that it is called whether or not the setting is on.
    if (display_.TakeFocusLost() && pauseOnFocusLoss_) SetPaused(true);
}

const TLevelId& TPlayShell::Level() {
    if (!level_) level_ = scoring_.Level ? scoring_.Level() : TLevelId{};
    return *level_;
}

// A failed read is reported and the empty table kept in table_, so redrawing the overlay does not
// read and report again.
TScoreTable TPlayShell::LoadTable() {
    if (table_) return *table_;
    TScoreTable table{.LevelHash = Level().Hash, .LevelName = Level().Name};
    if (scoring_.Store == nullptr) return table;
    try {
        TScoreStore::TResult read = scoring_.Store->Read(Level());
        for (const std::string& note : read.Notes) report_(note);
        table = std::move(read.Table);
    } catch (const EScoresError& e) {
        report_(e.what());
    }
    table_ = table;
    return table;
}

void TPlayShell::EnterResult() {
    // Set before anything can fail: a score that could not be saved is not tried again on the next
    // beat.
    entered_ = true;
    const TGameResult& result = *keeper_->Result();
    headline_ = "Game over: " + std::to_string(result.Score) + " points.";
    const std::string name = scoring_.Name ? scoring_.Name() : std::string();
    if (scoring_.Store != nullptr && name.empty()) {
        report_("no login name to enter the score under, so it was not saved; give --name NAME");
        headline_ += " Not saved: no name to enter it under.";
    } else if (scoring_.Store != nullptr) {
        try {
            TScoreStore::TResult added = scoring_.Store->Add(
                Level(),
                TScoreEntry{.Name = name, .Score = result.Score, .Presents = result.Presents, .Date = NowUtc(),
                            .Seed = keeper_->Seed()},
                keeper_->ReplayText());
            for (const std::string& note : added.Notes) report_(note);
            place_ = added.Place;
            // Keeping the table Add returned lets ShowOverlay draw the new entry without reading
            // the store. place_ counts from 0, so 0 reads "Place 1".
            table_ = std::move(added.Table);
            headline_ += place_ ? " Place " + std::to_string(*place_ + 1) + " of the best." : " Not among the best ten.";
        } catch (const EScoresError& e) {
            report_(e.what());
            headline_ += " The score could not be saved.";
        }
    }
    tableShown_ = true;
    ShowOverlay();
}

void TPlayShell::ShowOverlay() {
    std::vector<std::string> lines;
    std::optional<std::size_t> marked;
    if (paused_) lines.emplace_back("Paused. Press P to play on.");
    if (!headline_.empty() && (tableShown_ || continuedSeen_)) lines.push_back(headline_);
    if (tableShown_) {
        if (!lines.empty()) lines.emplace_back("");
        // Index of the table's heading, which depends on the lines above it. Paused with a
        // headline, those two and a blank make it 3, so place 0 is marked at 3 + 2 + 0 = 5.
        const std::size_t first = lines.size();
        for (const std::string& line : SplitLines(TableText(LoadTable(), place_))) lines.push_back(line);
        // The table's own lines: a heading, a column heading, then the entries.
        if (place_) marked = first + 2 + *place_;
        lines.emplace_back("");
        lines.emplace_back("Tab: hide the table");
    }
    display_.SetOverlay(std::move(lines), marked);
    display_.Refresh();
}

} // namespace yr::app
