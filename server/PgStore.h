#pragma once
// The PostgreSQL store: the schema of docs/leaderboard.md in a database that several server
// processes may share, through libpq. Only server/StoreOpen.cpp and the store's own tests call
// this; everything else knows the store as IStore.
#include "server/Store.h"

#include <memory>
#include <string>

namespace yr::server {

// Connects to the database `url` names ("postgresql://" or "postgres://", as libpq reads them;
// a connect_timeout of 5 s unless the URL sets one), creates the table and its indexes when
// they are missing, and returns the store. Raises EStoreError, naming the URL without its
// password, when the database cannot be reached or refuses the schema.
[[nodiscard]] std::unique_ptr<IStore> OpenPgStore(const std::string& url);

} // namespace yr::server
