/*
 * Enters a finished game's result in its level's score table and hands the page that table and the
 * run as JSON. GameStarts picks the level, AfterTick stores the result once, and the other calls
 * answer for that level until the next start. TableJson and ReplayOf read the table through the
 * store each time, so they keep no copy that could go stale.
 */
#include "app/web/WebScores.h"

#include "app/CliError.h"
#include "app/ScoreRun.h"
#include "app/Trace.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"

#include <exception>

namespace yr::app {

std::string TWebScores::SetName(const std::string& name) {
    std::string why = WhyNotAName(name);
    if (why.empty()) name_ = name;
    return why;
}

void TWebScores::GameStarts(const TGameFiles& files) {
    // Forgotten first, so a level whose id cannot be made never gets the last level's table.
    level_.reset();
    entered_ = false;
    // Counted before the id is made, so a start that raises still gets a new number.
    ++games_;
    level_ = LevelIdFor(files);
}

TWebScores::TEntered TWebScores::AfterTick(const TWebGame& game) {
    TEntered done;
    const TScoreKeeper* keeper = game.Keeper();
    // Keeper is tested before Result because a replay has none; without a level nothing is entered
    // or marked as entered.
    if (entered_ || !level_ || keeper == nullptr || !keeper->Result()) return done;
    // Once per game, whatever happens below: a write that failed is not tried again every tick.
    entered_ = true;
    // Kept apart from name_, so a SetName after the game over does not rename the run
    // LeaderboardJson reports.
    enteredName_ = name_;
    const TGameResult& result = *keeper->Result();
    try {
        TScoreStore::TResult added = store_.Add(
            *level_,
            TScoreEntry{.Name = name_, .Score = result.Score, .Presents = result.Presents, .Date = NowUtc(),
                        .Seed = keeper->Seed()},
            keeper->ReplayText());
        // Reached only when Add returned: after an exception Written stays false and the earlier
        // mark stands.
        done.Written = true;
        done.Notes = std::move(added.Notes);
        marked_ = added.Place;
        markedLevel_ = level_->Hash;
    } catch (const std::exception& e) {
        // Whatever goes wrong with the tables, the game in the page goes on.
        done.Notes.push_back(std::string("the score could not be entered: ") + e.what());
    }
    return done;
}

std::string TWebScores::TableJson(std::vector<std::string>& notes) {
    if (!level_) return "null";
    TScoreStore::TResult read;
    try {
        read = store_.Read(*level_);
    } catch (const std::exception& e) {
        notes.emplace_back(std::string("the score table cannot be read: ") + e.what());
        // Drops anything half read; the page still gets the level's name, with no entries and a
        // mark of -1.
        read = {};
        read.Table.LevelName = level_->Name;
    }
    for (std::string& note : read.Notes) notes.push_back(std::move(note));
    // The mark outlives its game, so it must match the level's hash and still lie inside the
    // table: place 3 in a table of 3 entries gives -1.
    const bool mark = marked_ && markedLevel_ == level_->Hash && *marked_ < read.Table.Entries.size();
    std::string json = "{\"level\":" + JsonString(read.Table.LevelName) + ",\"entries\":[";
    bool first = true;
    for (const TScoreEntry& e : read.Table.Entries) {
        if (!first) json += ',';
        first = false;
        // The seed goes out as a string because a JavaScript number is exact only up to 2^53.
        json += "{\"name\":" + JsonString(e.Name) + ",\"score\":" + std::to_string(e.Score) +
                ",\"presents\":" + std::to_string(e.Presents) + ",\"date\":" + JsonString(e.Date) +
                ",\"seed\":" + JsonString(std::to_string(e.Seed)) + "}";
    }
    json += "],\"marked\":" + (mark ? std::to_string(*marked_) : std::string("-1")) + "}";
    return json;
}

std::string TWebScores::LeaderboardJson(const TWebGame* game) const {
    std::string json = "{\"game\":" + std::to_string(games_) + ",\"level\":";
    json += level_ ? "{\"name\":" + JsonString(level_->Name) + ",\"hash\":" + JsonString(level_->Hash) + "}" : "null";
    const TScoreKeeper* keeper = game ? game->Keeper() : nullptr;
    // entered_ is also set when the write failed, so the run is reported then too.
    if (level_ && entered_ && keeper && keeper->Result()) {
        const TGameResult& result = *keeper->Result();
        json += ",\"run\":{\"player\":" + JsonString(enteredName_) + ",\"score\":" + std::to_string(result.Score) +
                ",\"presents\":" + std::to_string(result.Presents) + ",\"replay\":" + JsonString(keeper->ReplayText()) +
                "}}";
    } else {
        json += ",\"run\":null}";
    }
    return json;
}

std::string TWebScores::ReplayOf(std::int32_t n) {
    if (!level_) throw ECliError("no level is being played, so there is no table to watch from");
    TScoreStore::TResult read;
    try {
        read = store_.Read(*level_);
    } catch (const EScoresError& e) {
        throw ECliError(e.what());
    }
    const auto& entries = read.Table.Entries;
    // Testing n < 1 first keeps a negative from becoming a huge size_t; with 10 entries, 10 reads
    // index 9 and 11 is refused.
    if (n < 1 || static_cast<std::size_t>(n) > entries.size())
        throw ECliError("the table has no entry " + std::to_string(n) + " to watch");
    const std::string path = store_.ReplayPath(entries[static_cast<std::size_t>(n - 1)]);
    try {
        return ReadTextFile(path);
    } catch (const EPlatformError& e) {
        throw ECliError(path + ": the replay of entry " + std::to_string(n) + " cannot be read: " + e.what());
    }
}

} // namespace yr::app
