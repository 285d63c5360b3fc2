#pragma once
// The best scores of a level, ten at most, each with the replay that made it kept beside the
// table. A table lives in one text file per level:
//
//     yulerunner scores 1
//     level 0123456789abcdef Stage 1-1 (the game's own)
//     entry 1230 3 2026-12-17T08:30:12Z 1734281337 Stage_1-1-0123456789abcdef.r1a2b3.replay alice
//
// Entries are in rank order. A higher score ranks higher; of equal scores the one made first
// keeps the higher place, so a later game must beat a score to pass it.
#include "app/LevelId.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace yr::app {

inline constexpr std::size_t kTableSize = 10;
inline constexpr std::string_view kScoresFormatLine = "yulerunner scores 1";

struct TScoreEntry {
    std::string Name{};
    std::int64_t Score = 0;
    std::int32_t Presents = 0;
    std::string Date{};    // UTC, "YYYY-MM-DDTHH:MM:SSZ"
    std::uint64_t Seed = 0;
    std::string Replay{};  // the replay's file name in the table's folder
    friend bool operator==(const TScoreEntry&, const TScoreEntry&) = default;
};

struct TScoreTable {
    std::string LevelHash{};
    std::string LevelName{};
    std::vector<TScoreEntry> Entries{};
};

// The place (from 0) a new score takes among `entries`, which are in rank order, or none when
// it does not make the table.
[[nodiscard]] std::optional<std::size_t> PlaceFor(const std::vector<TScoreEntry>& entries, std::int64_t score);

// Puts `entry` in its place; returns the place and whatever fell off the end.
struct TInsertion {
    std::optional<std::size_t> Place;
    std::vector<TScoreEntry> Dropped;
};
TInsertion Insert(std::vector<TScoreEntry>& entries, TScoreEntry entry);

// Why a name cannot go in a table, or empty when it can: 1 to 16 characters of UTF-8 text,
// none of them a control character, not starting or ending with a space.
[[nodiscard]] std::string WhyNotAName(std::string_view name);
// The login name of the user running the game, or empty when there is none that is a valid name.
[[nodiscard]] std::string LoginName();
// Now, in the table's date format.
[[nodiscard]] std::string NowUtc();

// A table file that cannot be read as one: what is wrong, and on which line.
class EScoreFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[nodiscard]] std::string FormatTable(const TScoreTable& table);
// Raises EScoreFileError "line N: ..." for anything that is not a table as FormatTable writes.
[[nodiscard]] TScoreTable ParseTable(const std::string& text);

// What `--scores` prints: a heading naming the level and one line an entry; bytes from the file
// that would act on a terminal are escaped. `marked` (a place from 0) gets an arrow.
[[nodiscard]] std::string TableText(const TScoreTable& table, std::optional<std::size_t> marked = std::nullopt);

// Something went wrong with the tables' folder or files; the message says what and where.
class EScoresError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The folder of score tables: $XDG_DATA_HOME/yulerunner, else ~/.local/share/yulerunner.
// Raises EScoresError when neither XDG_DATA_HOME (absolute) nor HOME is set.
[[nodiscard]] std::string DefaultScoresFolder();

// The tables in one folder. Every read-modify-write holds an exclusive lock on the level's lock
// file, so games that end at once each get their entry in; every file is written to a temporary
// name, synced and renamed into place, so a table is never seen half written.
class TScoreStore {
public:
    explicit TScoreStore(std::string folder) : folder_(std::move(folder)) {}

    struct TResult {
        TScoreTable Table;
        std::optional<std::size_t> Place; // where the new entry went, if it made the table
        std::vector<std::string> Notes;   // a damaged or foreign file set aside, a stale replay
    };

    // Adds a game's result with the replay that made it. `entry`'s Replay is filled in here.
    // Raises EScoresError when the table cannot be written; the table on disk is then the one
    // that was there.
    TResult Add(const TLevelId& level, TScoreEntry entry, const std::string& replayText);
    // The level's table; a damaged or foreign file is set aside (see Notes) and an empty table
    // given, as it would be when the next game ends.
    TResult Read(const TLevelId& level);

    [[nodiscard]] std::string TablePath(const TLevelId& level) const;
    [[nodiscard]] std::string ReplayPath(const TScoreEntry& entry) const;
    [[nodiscard]] const std::string& Folder() const { return folder_; }

private:
    TResult Load(const TLevelId& level);

    std::string folder_;
};

} // namespace yr::app
