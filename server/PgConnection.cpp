#include "server/PgConnection.h"

#include "server/PgUrl.h"

#include <array>
#include <utility>

namespace yr::server::pg {
namespace {

struct TStatementText {
    TStatement Id;
    const char* Name;
    const char* Sql;
};

// Every statement the store runs, with its input as parameters only. Parameters are sent as text
// and cast here, so a number that is not one is refused by the database, never spliced in.
constexpr std::array kStatements{
    TStatementText{TStatement::AddRun, "yr_add_run",
                   "INSERT INTO runs (state, level_name, level_hash, player, claimed_score, replay, address, submitted_at)"
                   " VALUES ('pending', $1, $2, $3, $4::bigint, $5, $6, $7::bigint) RETURNING id"},
    TStatementText{TStatement::GetRun, "yr_get_run",
                   "SELECT id, state, level_name, level_hash, player, claimed_score, submitted_at, score, presents, ticks,"
                   " reason, finished_at FROM runs WHERE id = $1::bigint"},
    TStatementText{TStatement::GetReplay, "yr_get_replay", "SELECT replay FROM runs WHERE id = $1::bigint"},
    // The inner SELECT takes the oldest free pending row and locks it, skipping rows another
    // session holds, so two claimers never wait on each other and never get the same row.
    TStatementText{TStatement::ClaimNext, "yr_claim_next",
                   "UPDATE runs SET lease_until = $1::bigint + $2::bigint, attempts = attempts + 1"
                   " WHERE id = (SELECT id FROM runs WHERE state = 'pending'"
                   " AND (lease_until IS NULL OR lease_until < $1::bigint)"
                   " ORDER BY id FOR UPDATE SKIP LOCKED LIMIT 1)"
                   " RETURNING id, level_hash, claimed_score, replay, attempts"},
    TStatementText{TStatement::MarkVerified, "yr_mark_verified",
                   "UPDATE runs SET state = 'verified', score = $2::bigint, presents = $3::bigint, ticks = $4::bigint,"
                   " finished_at = $5::bigint, lease_until = NULL WHERE id = $1::bigint AND state = 'pending'"},
    TStatementText{TStatement::MarkRejected, "yr_mark_rejected",
                   "UPDATE runs SET state = 'rejected', reason = $2, finished_at = $3::bigint, lease_until = NULL"
                   " WHERE id = $1::bigint AND state = 'pending'"},
    // Ids grow with submissions, so "then the earlier submission" is "then the smaller id", and
    // the order is that of the runs_board index: a read touches only the rows it returns.
    TStatementText{TStatement::Board, "yr_board",
                   "SELECT id, player, score, presents, ticks, submitted_at FROM runs"
                   " WHERE state = 'verified' AND level_hash = $1 ORDER BY score DESC, id LIMIT $2::integer"},
    TStatementText{TStatement::BoardSize, "yr_board_size",
                   "SELECT count(*) FROM runs WHERE state = 'verified' AND level_hash = $1"},
    TStatementText{TStatement::PendingCount, "yr_pending_count", "SELECT count(*) FROM runs WHERE state = 'pending'"},
};

const TStatementText& TextOf(TStatement statement) {
    for (const auto& s : kStatements) {
        if (s.Id == statement) return s;
    }
    throw EStoreError("PostgreSQL store: a statement without text");
}

PGconn* Connect(const std::string& url) {
    // Settings before "dbname" are defaults: the URL, expanded in its place, overrides them. The
    // statement timeout bounds how long any request can hang on the database.
    const std::array<const char*, 5> keys{"connect_timeout", "application_name", "options", "dbname", nullptr};
    const std::array<const char*, 5> values{"5", "yulerunner-server", "-c statement_timeout=30000", url.c_str(),
                                            nullptr};
    return PQconnectdbParams(keys.data(), values.data(), 1);
}

} // namespace

TConnection::TConnection(std::string url, std::string shownAs, std::vector<std::string> secrets)
    : url_(std::move(url)), shownAs_(std::move(shownAs)), secrets_(std::move(secrets)), conn_(Connect(url_)) {
    if (!conn_) throw EStoreError("PostgreSQL store: out of memory connecting to " + shownAs_);
    if (PQstatus(conn_.get()) != CONNECTION_OK) throw EConnectionLost(Message("cannot connect"));
}

void TConnection::Reconnect() {
    PQreset(conn_.get());
    prepared_ = false;
    if (PQstatus(conn_.get()) != CONNECTION_OK) throw EConnectionLost(Message("cannot connect again"));
}

void TConnection::PrepareAll() {
    for (const auto& s : kStatements) {
        (void)Check(TResult(PQprepare(conn_.get(), s.Name, s.Sql, 0, nullptr)), std::string("preparing ") + s.Name);
    }
}

TResult TConnection::Run(TStatement statement, const std::vector<std::string>& params) {
    // Prepared on first use, not at connect: the first connection creates the table they name.
    if (!prepared_) {
        PrepareAll();
        prepared_ = true;
    }
    const auto& text = TextOf(statement);
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params) {
        // libpq takes text parameters as C strings: a zero byte would cut the value short
        // without a word, and PostgreSQL's text cannot hold one anyway.
        if (p.find('\0') != std::string::npos) {
            throw EStoreError("PostgreSQL store (" + shownAs_ + "): " + text.Name + " refused a text with a zero byte");
        }
        values.push_back(p.c_str());
    }
    TResult result(PQexecPrepared(conn_.get(), text.Name, static_cast<int>(values.size()), values.data(), nullptr,
                                  nullptr, 0));
    return Check(std::move(result), text.Name);
}

void TConnection::RunScript(std::string_view sql) {
    (void)Check(TResult(PQexec(conn_.get(), std::string(sql).c_str())), "creating the schema");
}

TResult TConnection::Check(TResult result, std::string_view what) {
    const auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
    if (PQstatus(conn_.get()) != CONNECTION_OK) throw EConnectionLost(Message(what));
    std::string detail = result ? PQresultErrorMessage(result.get()) : "";
    if (detail.empty()) detail = PQerrorMessage(conn_.get());
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' ')) detail.pop_back();
    // A script that failed inside its transaction would leave every later statement on this
    // connection refused; the connection goes back to the pool clean.
    if (PQtransactionStatus(conn_.get()) != PQTRANS_IDLE) TResult(PQexec(conn_.get(), "ROLLBACK"));
    throw EStoreError(Scrub("PostgreSQL store (" + shownAs_ + "): " + std::string(what) + " failed: " + detail,
                            secrets_));
}

std::string TConnection::Message(std::string_view what) const {
    std::string detail = conn_ ? PQerrorMessage(conn_.get()) : "";
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' ')) detail.pop_back();
    return Scrub("PostgreSQL store (" + shownAs_ + "): " + std::string(what) + ": " + detail, secrets_);
}

} // namespace yr::server::pg
