#pragma once
// Where the leaderboard keeps its runs: one table of submitted runs, which is both the queue of
// runs still to be played again and the boards of those that were. SQLite (a file) and
// PostgreSQL (a URL) keep the same schema behind this one interface, so the service above never
// knows which it talks to.
//
// Durability is the point of the queue living here: AddRun returns only once the run is committed
// (SQLite: WAL with synchronous=FULL; PostgreSQL: a committed transaction), so an answer of 202
// given after it survives kill -9 at any moment.
//
// Claims are leases: a verifier that dies (or a whole server that is killed) holds its run only
// until the lease runs out, and then any server sharing the database takes it up again.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace yr::server {

enum class TRunState { Pending, Verified, Rejected };

// "pending", "verified", "rejected": the words the schema stores and the API answers with.
[[nodiscard]] std::string_view StateName(TRunState state);

struct TNewRun {
    std::string LevelName; // the served level's own name, not the client's
    std::string LevelHash; // 16 lower-case hex digits (app/LevelId)
    std::string Player;    // already checked: 1 to 16 printable characters
    std::int64_t ClaimedScore = 0;
    std::string Replay;           // the replay text as sent, already bounded
    std::string Address;          // the client's address, kept for abuse handling only
    std::int64_t SubmittedAt = 0; // Unix time in milliseconds
};

struct TRun {
    std::int64_t Id = 0;
    TRunState State = TRunState::Pending;
    std::string LevelName;
    std::string LevelHash;
    std::string Player;
    std::int64_t ClaimedScore = 0;
    std::int64_t SubmittedAt = 0;
    // Verified runs: what playing the replay again earned, at its first game over.
    std::optional<std::int64_t> Score;
    std::optional<std::int64_t> Presents;
    std::optional<std::int64_t> Ticks;
    // Rejected runs: why, in words fit to show the player.
    std::string Reason;
    std::optional<std::int64_t> FinishedAt; // Unix ms, once verified or rejected
};

// A run handed to a verifier, with everything it needs to play it again.
struct TClaim {
    std::int64_t Id = 0;
    std::string LevelHash;
    std::int64_t ClaimedScore = 0;
    std::string Replay;
    std::int32_t Attempts = 0; // how many times it has been claimed, this claim included
};

struct TBoardRow {
    std::int64_t Run = 0;
    std::string Player;
    std::int64_t Score = 0;
    std::int64_t Presents = 0;
    std::int64_t Ticks = 0;
    std::int64_t SubmittedAt = 0;
};

// Raised for anything the database refuses or fails at; the message is for the server's log,
// never for a client.
class EStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every method may be called from any thread at once; an implementation keeps its own
// connections and locks.
class IStore {
public:
    virtual ~IStore() = default;

    // Commits the run as pending and returns its id (ids grow).
    [[nodiscard]] virtual std::int64_t AddRun(const TNewRun& run) = 0;
    [[nodiscard]] virtual std::optional<TRun> GetRun(std::int64_t id) = 0;
    // The replay text of a run; none when there is no such run.
    [[nodiscard]] virtual std::optional<std::string> GetReplay(std::int64_t id) = 0;

    // Takes the oldest pending run whose lease is free (never claimed, or claimed more than
    // `leaseMs` before `nowMs`), leases it until nowMs + leaseMs and returns it; none when no run
    // is waiting. Two callers, in one process or in two sharing the database, never get the same
    // run while its lease holds.
    [[nodiscard]] virtual std::optional<TClaim> ClaimNext(std::int64_t nowMs, std::int64_t leaseMs) = 0;
    // Finish a claimed run. A run already finished is left as it is (a second verifier whose
    // lease ran out finishes nothing twice).
    virtual void MarkVerified(std::int64_t id, std::int64_t score, std::int64_t presents, std::int64_t ticks,
                              std::int64_t nowMs) = 0;
    virtual void MarkRejected(std::int64_t id, std::string_view reason, std::int64_t nowMs) = 0;

    // The level's verified runs, best first: higher score, then the earlier submission.
    [[nodiscard]] virtual std::vector<TBoardRow> Board(std::string_view levelHash, std::int32_t limit) = 0;
    // How many verified runs the level has.
    [[nodiscard]] virtual std::int64_t BoardSize(std::string_view levelHash) = 0;
    [[nodiscard]] virtual std::int64_t PendingCount() = 0;
};

// Opens (and creates, with its schema, when new) the store `where` names: a URL starting with
// "postgresql://" or "postgres://" is a PostgreSQL database, anything else a SQLite file.
// Raises EStoreError when it cannot be opened; the message names the file or the host, never a
// password.
[[nodiscard]] std::unique_ptr<IStore> OpenStore(const std::string& where);

} // namespace yr::server
