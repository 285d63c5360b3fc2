/*
 * Connects the program's options to the score store: works out the level's id, opens the store in
 * the default folder for one read or one add, and turns its errors into what the caller expects.
 * PrintScores and EnterScore report an EScoresError on `err` and return a status, while
 * WatchedReplay raises it again as ECliError. The default folder is looked up inside each try
 * block because that can raise EScoresError too.
 */
#include "app/ScoreRun.h"

#include "app/CliError.h"
#include "app/Levels.h"
#include "platform/Printable.h"

#include <filesystem>

namespace yr::app {

namespace fs = std::filesystem;

namespace {

// With an error code passed in, a path that cannot be looked up gives false instead of an
// exception, and the level keeps the name of its file.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

} // namespace

TLevelId LevelIdFor(const TGameFiles& files) {
    // stem() drops the last extension only, so "ice.cave.map" gives "ice.cave".
    std::string name = fs::path(files.Level.File).stem().string();
    for (const TLevelInfo& level : ShippedLevels(files.DataDir)) {
        if (SameFile(level.File, files.Level.File)) {
            name = level.Name;
            break;
        }
    }
    return LevelIdOf(name, files.Level.File, files.Level.StartDir, files.DataDir);
}

std::string PlayerName(const std::optional<std::string>& asked) {
    if (asked) {
        if (const std::string why = WhyNotAName(*asked); !why.empty())
            throw ECliError("option '--name' cannot take \"" + Printable(*asked) + "\": " + why);
        return *asked;
    }
    return LoginName();
}

int PrintScores(const TGameFiles& files, std::ostream& out, std::ostream& err) {
    try {
        TScoreStore store(DefaultScoresFolder());
        const TScoreStore::TResult read = store.Read(LevelIdFor(files));
        for (const std::string& note : read.Notes) err << "yulerunner: " << Printable(note) << "\n";
        out << TableText(read.Table);
        return 0;
    } catch (const EScoresError& e) {
        err << "yulerunner: " << Printable(std::string_view(e.what())) << "\n";
        return 1;
    }
}

std::string WatchedReplay(const TGameFiles& files, std::int32_t n) {
    try {
        TScoreStore store(DefaultScoresFolder());
        const TScoreStore::TResult read = store.Read(LevelIdFor(files));
        const auto& entries = read.Table.Entries;
        // Checked before the cast and the n - 1 below, since 0 or less would wrap to a huge index.
        // With 3 entries, 1 to 3 pass, and 3 reads index 2.
        if (n < 1 || static_cast<std::size_t>(n) > entries.size())
            throw ECliError("the table of " + Printable(read.Table.LevelName) + " has " +
                            std::to_string(entries.size()) + (entries.size() == 1 ? " entry" : " entries") +
                            ", so there is no entry " + std::to_string(n) + " to watch");
        const std::string path = store.ReplayPath(entries[static_cast<std::size_t>(n - 1)]);
        std::error_code ec;
        if (!fs::is_regular_file(path, ec))
            throw ECliError(path + ": the replay of entry " + std::to_string(n) + " is missing");
        return path;
    } catch (const EScoresError& e) {
        throw ECliError(e.what());
    }
}

bool EnterScore(const TGameFiles& files, const TScoreKeeper& keeper, const std::string& name, std::ostream& err) {
    // A game that has not ended and a player without a name leave nothing to enter, which is no
    // failure.
    if (!keeper.Result() || name.empty()) return true;
    const TGameResult& result = *keeper.Result();
    try {
        TScoreStore store(DefaultScoresFolder());
        const TScoreStore::TResult added =
            store.Add(LevelIdFor(files),
                      TScoreEntry{.Name = name, .Score = result.Score, .Presents = result.Presents, .Date = NowUtc(),
                                  .Seed = keeper.Seed()},
                      keeper.ReplayText());
        for (const std::string& note : added.Notes) err << "yulerunner: " << Printable(note) << "\n";
        // A score that misses the table has no place: nothing is printed and the result is still
        // true. Places count from 0, so the best prints as place 1.
        if (added.Place)
            err << "yulerunner: " << result.Score << " points, place " << (*added.Place + 1) << " of the best on "
                << Printable(added.Table.LevelName) << "\n";
        return true;
    } catch (const EScoresError& e) {
        err << "yulerunner: the score could not be entered: " << Printable(std::string_view(e.what())) << "\n";
        return false;
    }
}

} // namespace yr::app
