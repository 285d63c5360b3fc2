#pragma once
// Playing one run again. The server does it in a child process of its own (--verify-one), capped
// in CPU time and memory, so a replay that crashes the game or keeps it busy costs that child
// and nothing else; the child reads the replay on standard input and answers with one JSON line.
#include "app/Replay.h"
#include "app/ScoreKeeper.h"
#include "server/ServerOptions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace yr::server {

struct TPlayed {
    std::optional<app::TGameResult> GameOver{}; // the first game over, if the game came to one
    std::int64_t Ticks = 0;                     // ticks played
};

// Plays `replay` on the level from its first tick to its first game over, its end tick or
// kMaxReplayTicks, whichever comes first, with the game's own code as every driver builds it.
// Raises what making the game raises (a level that does not load).
[[nodiscard]] TPlayed PlayReplay(const std::string& levelFile, const std::string& startDir, const std::string& dataDir,
                                 const app::TReplay& replay);

// What a verification found, before it is compared with the claim.
struct TVerdict {
    std::optional<app::TGameResult> Earned{}; // the replay reached a game over
    std::string Refusal{}; // otherwise why not: unknown level, malformed replay, too long, no game over
};

// The whole of one verification: the replay checked, the level's files hashed again (a level
// changed on disk since the run was sent is not the level it was played on) and the game played.
[[nodiscard]] TVerdict Judge(const std::string& levelFile, const std::string& levelHash, const std::string& dataDir,
                             std::string_view replayText);

// The verdict as the child's line of output, and read back by the server; none when the line
// is not one (a child that broke down half way).
[[nodiscard]] std::string VerdictLine(const TVerdict& verdict);
[[nodiscard]] std::optional<TVerdict> ParseVerdictLine(std::string_view line);

// The child's whole life: caps itself, reads the replay from standard input, judges it and
// writes the verdict line. Returns the exit status: 0 with a verdict, 1 when it could not judge.
[[nodiscard]] int RunVerifyOne(const TVerifyOneOptions& options);

} // namespace yr::server
