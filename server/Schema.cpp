/*
 * Splices the caller's id column into fixed SQL as it stands, so idColumn must be valid SQL.
 */
#include "server/Schema.h"

namespace yr::server {

std::string RunsSchema(std::string_view idColumn) {
    std::string sql = "CREATE TABLE IF NOT EXISTS runs (\n  id            ";
    sql += idColumn;
    // Both indexes are partial: runs_queue holds pending rows in the order they are claimed,
    // runs_board verified rows already sorted best first.
    sql += R"sql(,
  state         TEXT    NOT NULL,
  level_name    TEXT    NOT NULL,
  level_hash    TEXT    NOT NULL,
  player        TEXT    NOT NULL,
  claimed_score BIGINT  NOT NULL,
  replay        TEXT    NOT NULL,
  address       TEXT    NOT NULL,
  submitted_at  BIGINT  NOT NULL,
  lease_until   BIGINT,
  attempts      INTEGER NOT NULL DEFAULT 0,
  score         BIGINT,
  presents      BIGINT,
  ticks         BIGINT,
  reason        TEXT,
  finished_at   BIGINT
);
CREATE INDEX IF NOT EXISTS runs_queue ON runs (id) WHERE state = 'pending';
CREATE INDEX IF NOT EXISTS runs_board ON runs (level_hash, score DESC, id) WHERE state = 'verified';
)sql";
    return sql;
}

} // namespace yr::server
