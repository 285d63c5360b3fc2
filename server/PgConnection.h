#pragma once
// One libpq connection with the store's statements prepared on it. libpq's handles are owned
// here and nowhere else; a connection that breaks is noticed on the statement that failed and
// made again by Reconnect, after which the statements are prepared again (a new session has
// none).
#include "server/Store.h"

#include <libpq-fe.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace yr::server::pg {

struct TConnDeleter {
    void operator()(PGconn* conn) const { PQfinish(conn); }
};
struct TResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using TResult = std::unique_ptr<PGresult, TResultDeleter>;

// The connection itself failed (not the statement): the server went away, the network broke.
// Whether a statement that was under way took effect is then unknown.
class EConnectionLost : public EStoreError {
public:
    using EStoreError::EStoreError;
};

// The store's statements, each prepared under its name on every connection.
enum class TStatement { AddRun, GetRun, GetReplay, ClaimNext, MarkVerified, MarkRejected, Board, BoardSize, PendingCount };

class TConnection {
public:
    // Connects; raises EStoreError (EConnectionLost when the server
    // cannot be reached) with `shownAs` in place of the URL.
    TConnection(std::string url, std::string shownAs, std::vector<std::string> secrets);

    // Runs a prepared statement (preparing them all on first use) with its parameters bound as text; returns the result of a
    // statement that succeeded, raises EConnectionLost when the connection broke and EStoreError
    // when the database refused the statement.
    [[nodiscard]] TResult Run(TStatement statement, const std::vector<std::string>& params);
    // Runs text that takes no input at all (the schema); raises as Run does.
    void RunScript(std::string_view sql);

    // False once a statement found the connection broken.
    [[nodiscard]] bool Healthy() const { return PQstatus(conn_.get()) == CONNECTION_OK; }
    // Connects again (PQreset); raises as the constructor does.
    void Reconnect();

private:
    void PrepareAll();
    [[nodiscard]] TResult Check(TResult result, std::string_view what);
    [[nodiscard]] std::string Message(std::string_view what) const;

    std::string url_;
    std::string shownAs_;
    std::vector<std::string> secrets_;
    std::unique_ptr<PGconn, TConnDeleter> conn_;
    bool prepared_ = false;
};

} // namespace yr::server::pg
