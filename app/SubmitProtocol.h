#pragma once
// What --submit says to a leaderboard server and how it reads the answers (docs/leaderboard.md).
// No network here: the requests are text and the answers are status, headers and text, so every
// answer a server could give, a hostile one included, is tested without one.
#include "app/LevelId.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace yr::app {

// A server's base URL: http://HOST[:PORT][/PREFIX], or https:// with a TLS-capable client.
struct TServerUrl {
    bool Tls = false;
    std::string Host;   // as written; an IPv6 address keeps its brackets
    std::int32_t Port = 0;
    std::string Prefix; // "" or "/path", never ending in '/'
    // "http://host:port", the part a client connects to.
    [[nodiscard]] std::string Origin() const;
    // The whole base again, for messages and the run's address.
    [[nodiscard]] std::string Base() const { return Origin() + Prefix; }
};

// Raises ECliError for anything but an http:// or https:// base URL with a host (no user, query
// or fragment; a port from 1 to 65535).
[[nodiscard]] TServerUrl ParseServerUrl(std::string_view url);

// The body of POST /api/v1/runs.
[[nodiscard]] std::string RunRequestBody(const TLevelId& level, const std::string& player, std::int64_t score,
                                         const std::string& replay);

// What came back from one request: a status and text, or a failure to get one.
struct THttpAnswer {
    std::int32_t Status = 0;
    std::string Body;
    std::optional<std::string> RetryAfter; // the header, as the server wrote it
    std::string Failure;                   // set when no whole answer arrived (no connection, a timeout, too long)
};

struct TAccepted {
    std::int64_t Id = 0;
};

enum class TRunState { Pending, Verified, Rejected };

struct TRunStatus {
    TRunState State = TRunState::Pending;
    std::int64_t Score = 0;
    std::int64_t Presents = 0;
    std::int64_t Ticks = 0;
    std::string Reason;                 // rejected: as the server gave it (not yet escaped)
    std::optional<std::int64_t> Claimed; // rejected for a different score: both scores
    std::optional<std::int64_t> Earned;
};

// A request that did not work: what the user is told, escaped for the terminal, and how long
// the server asked us to wait (429).
struct TRefusal {
    std::string Message;
    std::optional<std::int32_t> RetryAfterSeconds;
};

// The answer to POST runs: 202 with a run id, or why not.
[[nodiscard]] std::variant<TAccepted, TRefusal> ReadAccepted(const THttpAnswer& answer);
// The answer to GET runs/{id}: the run's state, or why it could not be read.
[[nodiscard]] std::variant<TRunStatus, TRefusal> ReadRunStatus(const THttpAnswer& answer, std::int64_t id);

// What the terminal shows of a run's final state: "verified: 1500 points, 4 presents, 812
// ticks" or "rejected: ..."; server text escaped.
[[nodiscard]] std::string RunStatusText(const TRunStatus& status);

} // namespace yr::app
