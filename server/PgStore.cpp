#include "server/PgStore.h"

#include "server/Schema.h"

#include "server/PgConnection.h"
#include "server/PgUrl.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace yr::server {
namespace {

using pg::EConnectionLost;
using pg::TConnection;
using pg::TResult;
using pg::TStatement;

// Made under an advisory lock: two servers starting on a new database at once would otherwise
// both try to create the table, and one of them fail on the catalogue's unique index.
std::string Schema() {
    return "BEGIN;\nSELECT pg_advisory_xact_lock(7266119011734120035);\n" + RunsSchema("BIGSERIAL PRIMARY KEY") + "COMMIT;\n";
}

// How long a caller waits for a free connection before the store gives up on it.
constexpr auto kAcquireWait = std::chrono::seconds(10);

// Opened as they are needed, up to about two a core: under 64 readers, cores + 4 connections
// left requests queueing for one (p99 4.8 ms against 1.3 ms with one each, 15 cores), while a
// few servers sharing a database must stay within its max_connections (100 by default).
std::size_t PoolSize() {
    const auto cores = static_cast<std::size_t>(std::max(1U, std::thread::hardware_concurrency()));
    return std::clamp<std::size_t>(2 * cores + 2, 8, 32);
}

// A fixed set of connections handed to one caller at a time.
class TPool {
public:
    TPool(std::string url, std::size_t size)
        : url_(std::move(url)), shownAs_(RedactPgUrl(url_)), secrets_(PgUrlSecrets(url_)), size_(size) {}

    class TLease {
    public:
        TLease(TPool& pool, std::unique_ptr<TConnection> conn) : pool_(pool), conn_(std::move(conn)) {}
        ~TLease() { pool_.Give(std::move(conn_)); }
        TLease(const TLease&) = delete;
        TLease& operator=(const TLease&) = delete;
        TConnection& operator*() const { return *conn_; }
        TConnection* operator->() const { return conn_.get(); }

    private:
        TPool& pool_;
        std::unique_ptr<TConnection> conn_;
    };

    [[nodiscard]] TLease Take() {
        std::unique_lock lock(mutex_);
        if (!free_.wait_for(lock, kAcquireWait, [&] { return !idle_.empty() || open_ < size_; })) {
            throw EStoreError("PostgreSQL store (" + shownAs_ + "): all " + std::to_string(size_) +
                              " connections stayed busy for 10 s");
        }
        if (!idle_.empty()) {
            auto conn = std::move(idle_.back());
            idle_.pop_back();
            lock.unlock();
            // A connection the last statement found broken is made again before it is used; one
            // that cannot be goes back to be tried again by the next caller.
            if (!conn->Healthy()) {
                try {
                    conn->Reconnect();
                } catch (...) {
                    Give(std::move(conn));
                    throw;
                }
            }
            return TLease(*this, std::move(conn));
        }
        ++open_;
        lock.unlock();
        try {
            return TLease(*this, std::make_unique<TConnection>(url_, shownAs_, secrets_));
        } catch (...) {
            const std::lock_guard relock(mutex_);
            --open_;
            free_.notify_one();
            throw;
        }
    }

    [[nodiscard]] const std::string& ShownAs() const { return shownAs_; }

private:
    void Give(std::unique_ptr<TConnection> conn) {
        {
            const std::lock_guard lock(mutex_);
            idle_.push_back(std::move(conn));
        }
        free_.notify_one();
    }

    const std::string url_;
    const std::string shownAs_;
    const std::vector<std::string> secrets_;
    const std::size_t size_;
    std::mutex mutex_;
    std::condition_variable free_;
    std::vector<std::unique_ptr<TConnection>> idle_;
    std::size_t open_ = 0;
};

std::string Number(std::int64_t value) { return std::to_string(value); }

bool IsNull(const TResult& r, int row, int col) { return PQgetisnull(r.get(), row, col) != 0; }

std::string Text(const TResult& r, int row, int col) {
    return {PQgetvalue(r.get(), row, col), static_cast<std::size_t>(PQgetlength(r.get(), row, col))};
}

std::int64_t Integer(const TResult& r, int row, int col) {
    const char* text = PQgetvalue(r.get(), row, col);
    const char* end = text + PQgetlength(r.get(), row, col);
    std::int64_t value = 0;
    const auto [at, error] = std::from_chars(text, end, value);
    if (error != std::errc{} || at != end) throw EStoreError("PostgreSQL store: a number column held no number");
    return value;
}

std::optional<std::int64_t> MaybeInteger(const TResult& r, int row, int col) {
    if (IsNull(r, row, col)) return std::nullopt;
    return Integer(r, row, col);
}

TRunState StateOf(std::string_view text) {
    if (text == "pending") return TRunState::Pending;
    if (text == "verified") return TRunState::Verified;
    if (text == "rejected") return TRunState::Rejected;
    throw EStoreError("PostgreSQL store: a run in an unknown state");
}

class TPgStore final : public IStore {
public:
    explicit TPgStore(const std::string& url) : pool_(url, PoolSize()) {
        auto conn = pool_.Take();
        conn->RunScript(Schema());
    }

    std::int64_t AddRun(const TNewRun& run) override {
        // Never retried: the connection may have broken after the commit, and a second insert
        // would list the run twice. The caller reports the failure and the player sends again.
        const auto r = Once([&](TConnection& c) {
            return c.Run(TStatement::AddRun, {run.LevelName, run.LevelHash, run.Player, Number(run.ClaimedScore),
                                              run.Replay, run.Address, Number(run.SubmittedAt)});
        }, "adding a run; whether it was stored is unknown");
        return Integer(r, 0, 0);
    }

    std::optional<TRun> GetRun(std::int64_t id) override {
        const auto r = Retried([&](TConnection& c) { return c.Run(TStatement::GetRun, {Number(id)}); });
        if (PQntuples(r.get()) == 0) return std::nullopt;
        TRun run;
        run.Id = Integer(r, 0, 0);
        run.State = StateOf(Text(r, 0, 1));
        run.LevelName = Text(r, 0, 2);
        run.LevelHash = Text(r, 0, 3);
        run.Player = Text(r, 0, 4);
        run.ClaimedScore = Integer(r, 0, 5);
        run.SubmittedAt = Integer(r, 0, 6);
        run.Score = MaybeInteger(r, 0, 7);
        run.Presents = MaybeInteger(r, 0, 8);
        run.Ticks = MaybeInteger(r, 0, 9);
        if (!IsNull(r, 0, 10)) run.Reason = Text(r, 0, 10);
        run.FinishedAt = MaybeInteger(r, 0, 11);
        return run;
    }

    std::optional<std::string> GetReplay(std::int64_t id) override {
        const auto r = Retried([&](TConnection& c) { return c.Run(TStatement::GetReplay, {Number(id)}); });
        if (PQntuples(r.get()) == 0) return std::nullopt;
        return Text(r, 0, 0);
    }

    // Retried: a claim lost with its connection leaves a lease nobody holds, which runs out like
    // the lease of a verifier that died, so the run is only delayed.
    std::optional<TClaim> ClaimNext(std::int64_t nowMs, std::int64_t leaseMs) override {
        const auto r = Retried(
            [&](TConnection& c) { return c.Run(TStatement::ClaimNext, {Number(nowMs), Number(leaseMs)}); });
        if (PQntuples(r.get()) == 0) return std::nullopt;
        TClaim claim;
        claim.Id = Integer(r, 0, 0);
        claim.LevelHash = Text(r, 0, 1);
        claim.ClaimedScore = Integer(r, 0, 2);
        claim.Replay = Text(r, 0, 3);
        claim.Attempts = static_cast<std::int32_t>(Integer(r, 0, 4));
        return claim;
    }

    // Both finishes change only a pending row, so running one twice is harmless.
    void MarkVerified(std::int64_t id, std::int64_t score, std::int64_t presents, std::int64_t ticks,
                      std::int64_t nowMs) override {
        (void)Retried([&](TConnection& c) {
            return c.Run(TStatement::MarkVerified, {Number(id), Number(score), Number(presents), Number(ticks), Number(nowMs)});
        });
    }

    void MarkRejected(std::int64_t id, std::string_view reason, std::int64_t nowMs) override {
        (void)Retried([&](TConnection& c) {
            return c.Run(TStatement::MarkRejected, {Number(id), std::string(reason), Number(nowMs)});
        });
    }

    std::vector<TBoardRow> Board(std::string_view levelHash, std::int32_t limit) override {
        std::vector<TBoardRow> rows;
        if (limit <= 0) return rows;
        const auto r = Retried(
            [&](TConnection& c) { return c.Run(TStatement::Board, {std::string(levelHash), Number(limit)}); });
        const int n = PQntuples(r.get());
        rows.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            rows.push_back(TBoardRow{.Run = Integer(r, i, 0),
                                     .Player = Text(r, i, 1),
                                     .Score = Integer(r, i, 2),
                                     .Presents = Integer(r, i, 3),
                                     .Ticks = Integer(r, i, 4),
                                     .SubmittedAt = Integer(r, i, 5)});
        }
        return rows;
    }

    std::int64_t BoardSize(std::string_view levelHash) override {
        return Integer(Retried([&](TConnection& c) { return c.Run(TStatement::BoardSize, {std::string(levelHash)}); }),
                       0, 0);
    }

    std::int64_t PendingCount() override {
        return Integer(Retried([&](TConnection& c) { return c.Run(TStatement::PendingCount, {}); }), 0, 0);
    }

private:
    // Runs `f` on a connection; when the connection broke under it, connects again and runs it
    // once more. Only for statements that may safely run twice.
    template <typename F>
    TResult Retried(F&& f) {
        auto conn = pool_.Take();
        try {
            return f(*conn);
        } catch (const EConnectionLost&) {
            conn->Reconnect();
            return f(*conn);
        }
    }

    template <typename F>
    TResult Once(F&& f, std::string_view lostWhile) {
        auto conn = pool_.Take();
        try {
            return f(*conn);
        } catch (const EConnectionLost& e) {
            throw EStoreError("PostgreSQL store (" + pool_.ShownAs() + "): the connection broke " + std::string(lostWhile) +
                              " (" + e.what() + ")");
        }
    }

    TPool pool_;
};

} // namespace

std::unique_ptr<IStore> OpenPgStore(const std::string& url) {
    if (!IsPgUrl(url)) throw EStoreError("PostgreSQL store: " + RedactPgUrl(url));
    return std::make_unique<TPgStore>(url);
}

} // namespace yr::server
