#include "server/SqliteStore.h"
#include "server/Store.h"

#ifdef YR_HAVE_PG
#include "server/PgStore.h"
#endif

namespace yr::server {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

} // namespace

std::unique_ptr<IStore> OpenStore(const std::string& where) {
    if (StartsWith(where, "postgresql://") || StartsWith(where, "postgres://")) {
#ifdef YR_HAVE_PG
        return OpenPgStore(where);
#else
        throw EStoreError("this server was built without PostgreSQL");
#endif
    }
    // The program's own store: whatever leases a killed server left are free again at once.
    return OpenSqliteStore(where, true);
}

} // namespace yr::server
