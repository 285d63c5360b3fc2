/*
 * Keeps the runs in a SQLite file behind the IStore interface. Each store method borrows a pooled
 * connection through TLease, binds and steps one of its prepared statements through TBound, and
 * copies the results out before both go out of scope. The pool's mutex guards only the list of
 * free connections and their count, never a query, so calls run side by side and SQLite's own
 * locking orders the writes. Failures surface as EStoreError.
 */
#include "server/SqliteStore.h"

#include "server/Schema.h"

#include <sqlite3.h>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace yr::server {

namespace {

// How long a writer waits for another connection's write to finish before giving up. Writes are
// single rows, so anything near this means the disk itself is in trouble.
constexpr int kBusyTimeoutMs = 10'000;
// Connections open at once; a thread past this waits for one to come back.
constexpr std::size_t kMaxConnections = 128;


// The v2 close tolerates a null handle, which a failed open can leave behind.
struct TDbClose {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct TStmtFinalize {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using TDb = std::unique_ptr<sqlite3, TDbClose>;
using TStmt = std::unique_ptr<sqlite3_stmt, TStmtFinalize>;

// The statements every connection prepares, by what they do.
enum TStatement : std::size_t {
    // These values index both kSql and a connection's statements_, so a new one goes before
    // kStatementCount and its SQL at the same place in kSql.
    kAdd,
    kGet,
    kReplay,
    kClaim,
    kVerify,
    kReject,
    kBoard,
    kBoardSize,
    kPending,
    kStatementCount
};

// The order must match TStatement. Parameters are numbered from 1 and result columns from 0, and
// the store's methods address both by number, so changing a column list means changing its reader
// as well.
constexpr const char* kSql[kStatementCount] = {
    "INSERT INTO runs (state, level_name, level_hash, player, claimed_score, replay, address, submitted_at) "
    "VALUES ('pending', ?1, ?2, ?3, ?4, ?5, ?6, ?7)",
    "SELECT id, state, level_name, level_hash, player, claimed_score, submitted_at, score, presents, ticks, reason, "
    "finished_at FROM runs WHERE id = ?1",
    "SELECT replay FROM runs WHERE id = ?1",
    // One statement, so the choice and the lease are one write: no second claimer sees the run free.
    "UPDATE runs SET lease_until = ?1 + ?2, attempts = attempts + 1 WHERE id = ("
    "SELECT id FROM runs WHERE state = 'pending' AND (lease_until IS NULL OR lease_until < ?1) ORDER BY id LIMIT 1) "
    "RETURNING id, level_hash, claimed_score, replay, attempts",
    "UPDATE runs SET state = 'verified', score = ?2, presents = ?3, ticks = ?4, finished_at = ?5, lease_until = NULL "
    "WHERE id = ?1 AND state = 'pending'",
    "UPDATE runs SET state = 'rejected', reason = ?2, finished_at = ?3, lease_until = NULL "
    "WHERE id = ?1 AND state = 'pending'",
    "SELECT id, player, score, presents, ticks, submitted_at FROM runs "
    "WHERE state = 'verified' AND level_hash = ?1 ORDER BY score DESC, id LIMIT ?2",
    "SELECT count(*) FROM runs WHERE state = 'verified' AND level_hash = ?1",
    "SELECT count(*) FROM runs WHERE state = 'pending'",
};

// One database handle with its statements. It does no locking; the pool lends it to one call at a
// time.
class TConnection {
public:
    TConnection(const std::string& file, bool create) {
        sqlite3* raw = nullptr;
        // NOMUTEX drops SQLite's own lock on the handle, which is sound only while no two threads
        // use the connection at once.
        const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
        const int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
        // SQLite usually hands back a handle even when the open fails, and it must still be
        // closed, so it is owned before the result is checked.
        db_.reset(raw);
        if (rc != SQLITE_OK)
            throw EStoreError(file + ": cannot open the database: " + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
        sqlite3_extended_result_codes(db_.get(), 1);
        sqlite3_busy_timeout(db_.get(), kBusyTimeoutMs);
        Exec("PRAGMA journal_mode=WAL", file);
        // The file remembers WAL mode, but synchronous belongs to the connection, so each one has
        // to set it.
        Exec("PRAGMA synchronous=FULL", file);
        // The tables must exist before the loop below, as preparing a statement against a missing
        // table fails.
        if (create) Exec(RunsSchema("INTEGER PRIMARY KEY").c_str(), file);
        for (std::size_t i = 0; i < kStatementCount; ++i) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v3(db_.get(), kSql[i], -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
                throw EStoreError(file + ": cannot prepare a statement: " + sqlite3_errmsg(db_.get()));
            statements_[i].reset(stmt);
        }
    }

    // The statement, reset and unbound, ready for its parameters.
    sqlite3_stmt* Statement(TStatement which) {
        // The reset comes first because bindings cannot be replaced on a statement still in
        // mid-run, and clearing them keeps one call's values from reaching the next.
        sqlite3_stmt* stmt = statements_[which].get();
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return stmt;
    }

    // Describes the connection's latest failure, so it must be read before another call on the
    // same handle.
    [[nodiscard]] std::string Error() const { return sqlite3_errmsg(db_.get()); }
    [[nodiscard]] std::int64_t LastInsertId() const { return sqlite3_last_insert_rowid(db_.get()); }

    void Exec(const char* sql, const std::string& file) {
        char* message = nullptr;
        if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, &message) != SQLITE_OK) {
            const std::string text = message ? message : "unknown error";
            sqlite3_free(message);
            throw EStoreError(file + ": " + text);
        }
    }

private:
    TDb db_;
    // Declared after db_ and so destroyed before it: the statements are finalized, then the
    // database is closed.
    TStmt statements_[kStatementCount];
};

// Resets its statement when the call is over, so a connection goes back to the pool holding no
// read transaction open (which would keep the WAL from being checkpointed).
class TBound {
public:
    TBound(TConnection& connection, TStatement which) : connection_(connection), stmt_(connection.Statement(which)) {}
    TBound(const TBound&) = delete;
    TBound& operator=(const TBound&) = delete;
    ~TBound() { sqlite3_reset(stmt_); }

    TBound& Int(int index, std::int64_t value) {
        Check(sqlite3_bind_int64(stmt_, index, value));
        return *this;
    }
    TBound& Text(int index, std::string_view value) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer need not outlive
        // this call.
        Check(sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
        return *this;
    }
    // True while there is a row; raises on an error.
    bool Step() {
        // Statements that return no rows do all their work in this first step and give false; with
        // no transaction open, the write is committed by then.
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw EStoreError("the database failed: " + connection_.Error());
    }
    [[nodiscard]] std::int64_t Column(int i) const { return sqlite3_column_int64(stmt_, i); }
    [[nodiscard]] std::optional<std::int64_t> MaybeColumn(int i) const {
        if (sqlite3_column_type(stmt_, i) == SQLITE_NULL) return std::nullopt;
        return Column(i);
    }
    // NULL reads as an empty string, so a run without a reason gets an empty Reason. The length is
    // asked for after the text, when it counts the UTF-8 bytes, and it keeps any embedded zero
    // byte.
    [[nodiscard]] std::string TextColumn(int i) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        if (text == nullptr) return {};
        return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i)));
    }

private:
    void Check(int rc) const {
        if (rc != SQLITE_OK) throw EStoreError("the database failed to take a parameter: " + connection_.Error());
    }

    TConnection& connection_;
    sqlite3_stmt* stmt_;
};

// Any other word reads as pending.
TRunState StateOf(const std::string& word) {
    if (word == "verified") return TRunState::Verified;
    if (word == "rejected") return TRunState::Rejected;
    return TRunState::Pending;
}

class TSqliteStore final : public IStore {
public:
    // Opening the first connection here makes a bad path or an unusable file fail at construction
    // rather than at the first request.
    TSqliteStore(std::string file, bool freeLeases) : file_(std::move(file)) {
        // The first connection creates the schema; the rest only open.
        auto first = std::make_unique<TConnection>(file_, true);
        // Only the lease is cleared; attempts keeps its count, so earlier claims still show.
        if (freeLeases) first->Exec("UPDATE runs SET lease_until = NULL WHERE state = 'pending'", file_);
        free_.push_back(std::move(first));
        open_ = 1;
    }

    std::int64_t AddRun(const TNewRun& run) override {
        // The order of these two locals matters in every method here: q is destroyed first and
        // resets its statement while the connection is still this call's own.
        TLease lease(*this);
        TBound q(*lease, kAdd);
        q.Text(1, run.LevelName)
            .Text(2, run.LevelHash)
            .Text(3, run.Player)
            .Int(4, run.ClaimedScore)
            .Text(5, run.Replay)
            .Text(6, run.Address)
            .Int(7, run.SubmittedAt);
        (void)q.Step();
        // SQLite keeps the last id per connection, so while the lease is held no other thread's
        // insert can change it.
        return lease.LastInsertId();
    }

    std::optional<TRun> GetRun(std::int64_t id) override {
        TLease lease(*this);
        TBound q(*lease, kGet);
        q.Int(1, id);
        if (!q.Step()) return std::nullopt;
        TRun run;
        run.Id = q.Column(0);
        run.State = StateOf(q.TextColumn(1));
        run.LevelName = q.TextColumn(2);
        run.LevelHash = q.TextColumn(3);
        run.Player = q.TextColumn(4);
        run.ClaimedScore = q.Column(5);
        run.SubmittedAt = q.Column(6);
        run.Score = q.MaybeColumn(7);
        run.Presents = q.MaybeColumn(8);
        run.Ticks = q.MaybeColumn(9);
        run.Reason = q.TextColumn(10);
        run.FinishedAt = q.MaybeColumn(11);
        return run;
    }

    std::optional<std::string> GetReplay(std::int64_t id) override {
        TLease lease(*this);
        TBound q(*lease, kReplay);
        q.Int(1, id);
        if (!q.Step()) return std::nullopt;
        return q.TextColumn(0);
    }

    std::optional<TClaim> ClaimNext(std::int64_t nowMs, std::int64_t leaseMs) override {
        TLease lease(*this);
        TBound q(*lease, kClaim);
        // With nowMs 1000 and leaseMs 500 the lease is set to 1500. The test is strict, so a claim
        // at 1500 still passes the run by and one at 1501 takes it.
        q.Int(1, nowMs).Int(2, leaseMs);
        if (!q.Step()) return std::nullopt;
        // The columns are copied out before the next step, which would invalidate them.
        TClaim claim{.Id = q.Column(0),
                     .LevelHash = q.TextColumn(1),
                     .ClaimedScore = q.Column(2),
                     .Replay = q.TextColumn(3),
                     .Attempts = static_cast<std::int32_t>(q.Column(4))};
        // The UPDATE ... RETURNING commits only once it has been stepped to its end.
        while (q.Step()) {}
        return claim;
    }

    void MarkVerified(std::int64_t id, std::int64_t score, std::int64_t presents, std::int64_t ticks,
                      std::int64_t nowMs) override {
        TLease lease(*this);
        TBound q(*lease, kVerify);
        // If the run is missing or no longer pending, the UPDATE matches no row and the call
        // returns quietly; the caller is not told.
        q.Int(1, id).Int(2, score).Int(3, presents).Int(4, ticks).Int(5, nowMs);
        (void)q.Step();
    }

    void MarkRejected(std::int64_t id, std::string_view reason, std::int64_t nowMs) override {
        TLease lease(*this);
        TBound q(*lease, kReject);
        q.Int(1, id).Text(2, reason).Int(3, nowMs);
        (void)q.Step();
    }

    std::vector<TBoardRow> Board(std::string_view levelHash, std::int32_t limit) override {
        TLease lease(*this);
        TBound q(*lease, kBoard);
        q.Text(1, levelHash).Int(2, limit);
        std::vector<TBoardRow> rows;
        while (q.Step())
            rows.push_back(TBoardRow{.Run = q.Column(0),
                                     .Player = q.TextColumn(1),
                                     .Score = q.Column(2),
                                     .Presents = q.Column(3),
                                     .Ticks = q.Column(4),
                                     .SubmittedAt = q.Column(5)});
        return rows;
    }

    std::int64_t BoardSize(std::string_view levelHash) override {
        TLease lease(*this);
        TBound q(*lease, kBoardSize);
        q.Text(1, levelHash);
        return q.Step() ? q.Column(0) : 0;
    }

    std::int64_t PendingCount() override {
        TLease lease(*this);
        TBound q(*lease, kPending);
        return q.Step() ? q.Column(0) : 0;
    }

private:
    // A connection taken from the pool for one call, and given back at its end.
    class TLease {
    public:
        explicit TLease(TSqliteStore& store) : store_(store), connection_(store.Acquire()) {}
        TLease(const TLease&) = delete;
        TLease& operator=(const TLease&) = delete;
        ~TLease() { store_.Release(std::move(connection_)); }
        TConnection& operator*() { return *connection_; }
        [[nodiscard]] std::int64_t LastInsertId() const { return connection_->LastInsertId(); }

    private:
        TSqliteStore& store_;
        std::unique_ptr<TConnection> connection_;
    };

    // Prefers an idle connection, then opens a new one below the limit, and otherwise waits. A
    // connection is kept once opened, so the pool stays at the largest size it has needed.
    std::unique_ptr<TConnection> Acquire() {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (!free_.empty()) {
                std::unique_ptr<TConnection> c = std::move(free_.back());
                free_.pop_back();
                return c;
            }
            if (open_ < kMaxConnections) {
                // The place is counted before the lock is let go, so threads opening at the same
                // time cannot pass the limit together. Opening touches the disk, and other calls
                // should not wait for it.
                ++open_;
                lock.unlock();
                try {
                    return std::make_unique<TConnection>(file_, false);
                } catch (...) {
                    // A failed open gives its place back, or each failure would shrink the pool
                    // for good.
                    lock.lock();
                    --open_;
                    throw;
                }
            }
            // The loop looks again after waking, since another thread may have taken the returned
            // connection first.
            returned_.wait(lock);
        }
    }

    void Release(std::unique_ptr<TConnection> connection) {
        {
            const std::lock_guard lock(mutex_);
            free_.push_back(std::move(connection));
        }
        // Notified after the lock is released, so the woken thread does not run straight into a
        // held mutex.
        returned_.notify_one();
    }

    std::string file_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<TConnection>> free_;
    std::size_t open_ = 0;
};

} // namespace

std::unique_ptr<IStore> OpenSqliteStore(const std::string& file, bool freeLeases) {
    return std::make_unique<TSqliteStore>(file, freeLeases);
}

} // namespace yr::server
