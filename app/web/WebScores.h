#pragma once
// The score tables as the page keeps them: the desktop's tables (app/Scores.h) in the page's
// own folder, entered at a played game's first game over under the name the page was given.
// Plain C++ on the tables' files, so its tests run natively.
#include "app/GameFiles.h"
#include "app/LevelId.h"
#include "app/Scores.h"
#include "app/web/WebGame.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace yr::app {

// Who a game in the page is entered under until the player gives a name.
inline constexpr const char* kPageDefaultName = "Player";

class TWebScores {
public:
    explicit TWebScores(std::string folder) : store_(std::move(folder)) {}

    // The name later games are entered under. Returns why `name` is refused (then nothing
    // changes), or "" when taken.
    std::string SetName(const std::string& name);
    [[nodiscard]] const std::string& Name() const { return name_; }

    // A new game of the level in `files` starts; the table shown is that level's from now on.
    // Raises what reading the level's files raises; the game then has no table.
    void GameStarts(const TGameFiles& files);

    struct TEntered {
        bool Written = false;            // the table changed on disk
        std::vector<std::string> Notes;  // what the player should be told (a file set aside, a failed write)
    };
    // After each tick of `game`: enters its result once, at its first game over. A replay has no
    // keeper and is never entered.
    TEntered AfterTick(const TWebGame& game);

    // The table of the level now shown, as JSON for the page: {"level", "entries": [{"name",
    // "score", "presents", "date", "seed"}...], "marked": the new entry's place from 0, or -1}.
    // Notes from reading it (a damaged file set aside) go to `notes`.
    [[nodiscard]] std::string TableJson(std::vector<std::string>& notes);

    // What the page's leaderboard panel needs, as JSON: {"game": a number that changes with every
    // game started, "level": {"name", "hash"} of the level played or null, "run": null until the
    // running game has been entered at its first game over, then {"player", "score", "presents",
    // "replay"}: the entry as the table took it, replay text included}.
    [[nodiscard]] std::string LeaderboardJson(const TWebGame* game) const;

    // The kept replay of entry `n` (from 1) of the level now shown. Raises ECliError when there
    // is no such entry or its replay is gone.
    [[nodiscard]] std::string ReplayOf(std::int32_t n);

private:
    TScoreStore store_;
    std::string name_ = kPageDefaultName;
    std::optional<TLevelId> level_;
    bool entered_ = false; // the running game's result is in (or could not go in) its table
    std::string enteredName_; // the name the running game went in under
    std::int64_t games_ = 0;  // games started, so the page tells one from the next
    std::optional<std::size_t> marked_;
    std::string markedLevel_; // the hash of the level `marked_` belongs to
};

} // namespace yr::app
