/*
 * Builds the JSON texts and time strings that the API's answers are made of.
 */
#include "server/Json.h"

#include <ctime>

namespace yr::server {

std::string IsoTime(std::int64_t unixMs) {
    // Floor division, so a moment before 1970 still names the second it lies in.
    std::int64_t seconds = unixMs / 1000;
    // Division rounds toward zero: -1 ms gives 0 seconds with remainder -1, corrected to -1, so
    // the text reads 1969-12-31T23:59:59Z.
    if (unixMs % 1000 < 0) --seconds;
    const auto t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    // gmtime_r fails when the year does not fit in an int; the epoch then stands in.
    if (gmtime_r(&t, &utc) == nullptr) return "1970-01-01T00:00:00Z";
    char text[32];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return n == 0 ? std::string("1970-01-01T00:00:00Z") : std::string(text, n);
}

std::string JsonText(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string ErrorBody(std::string_view message) { return JsonText(nlohmann::json{{"error", message}}); }

nlohmann::json RunJson(const TRun& run) {
    nlohmann::json j{{"id", run.Id},
                     {"status", StateName(run.State)},
                     {"level", {{"name", run.LevelName}, {"hash", run.LevelHash}}},
                     {"player", run.Player},
                     {"claimed", run.ClaimedScore},
                     {"submitted", IsoTime(run.SubmittedAt)}};
    // Results appear only once verified; until then a client sees just the claimed score.
    if (run.State == TRunState::Verified) {
        j["score"] = run.Score.value_or(0);
        j["presents"] = run.Presents.value_or(0);
        j["ticks"] = run.Ticks.value_or(0);
    }
    if (run.State == TRunState::Rejected) j["reason"] = run.Reason;
    if (run.FinishedAt) j["finished"] = IsoTime(*run.FinishedAt);
    return j;
}

} // namespace yr::server
