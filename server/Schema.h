#pragma once
// The runs table, written once for both stores so that they keep the same schema; only the id
// column is spelt in each database's own words (docs/leaderboard.md).
#include <string>
#include <string_view>

namespace yr::server {

// The statements that make the table and its two indexes when they are not there yet, with
// `idColumn` as the id's type and key ("INTEGER PRIMARY KEY", "BIGSERIAL PRIMARY KEY").
[[nodiscard]] std::string RunsSchema(std::string_view idColumn);

} // namespace yr::server
