#pragma once
// The few shapes every answer of the API is built from.
#include "server/Store.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace yr::server {

// Unix milliseconds as "2027-01-04T10:00:00Z", the seconds of UTC the score tables use too.
[[nodiscard]] std::string IsoTime(std::int64_t unixMs);

// The text of a JSON value. Bytes that are not UTF-8 (a replay's junk quoted in a reason, say)
// come out as U+FFFD rather than as an exception halfway through an answer.
[[nodiscard]] std::string JsonText(const nlohmann::json& value);

// {"error": message}.
[[nodiscard]] std::string ErrorBody(std::string_view message);

// A run as GET /api/v1/runs/{id} answers it.
[[nodiscard]] nlohmann::json RunJson(const TRun& run);

} // namespace yr::server
