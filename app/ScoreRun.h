#pragma once
// The score tables as the program's options reach them: which table a level has, who a game is
// entered under, --scores and --watch.
#include "app/GameFiles.h"
#include "app/LevelId.h"
#include "app/ScoreKeeper.h"
#include "app/Scores.h"

#include <optional>
#include <ostream>
#include <string>

namespace yr::app {

// The level's id: named as --list-levels names a level that comes with the game, else by its
// file name without ".map".
[[nodiscard]] TLevelId LevelIdFor(const TGameFiles& files);

// The name a game is entered under: `asked` (--name) when given, which must be a valid name
// (ECliError otherwise), else the login name; empty when there is no valid login name.
[[nodiscard]] std::string PlayerName(const std::optional<std::string>& asked);

// Prints the level's table to `out`; notes and errors go to `err`. Returns the exit status.
[[nodiscard]] int PrintScores(const TGameFiles& files, std::ostream& out, std::ostream& err);

// The kept replay of entry `n` (from 1) of the level's table. Raises ECliError when the table
// has no such entry or its replay is gone.
[[nodiscard]] std::string WatchedReplay(const TGameFiles& files, std::int32_t n);

// Enters the game `keeper` followed, when it has ended, under `name` in the level's table in
// the default folder. Messages go to `err`. False when the entry could not be written.
bool EnterScore(const TGameFiles& files, const TScoreKeeper& keeper, const std::string& name, std::ostream& err);

} // namespace yr::app
