#pragma once
// The embedded store: one SQLite file in WAL mode with synchronous=FULL, so a committed run is on
// the disk before AddRun returns. Connections are pooled, one per thread that is using the store
// at the moment, each with its statements prepared once.
#include "server/Store.h"

#include <memory>
#include <string>

namespace yr::server {

// Opens the file, creating it with its schema when new. Raises EStoreError naming the file.
// `freeLeases` frees the lease of every pending run first: a SQLite file has one server, so a
// lease still held at its start is one a killed server left, and its run need not wait for it
// to run out.
[[nodiscard]] std::unique_ptr<IStore> OpenSqliteStore(const std::string& file, bool freeLeases = false);

} // namespace yr::server
