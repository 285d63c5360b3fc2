#pragma once
// The API of docs/leaderboard.md as a function from a request to an answer, with no sockets in
// sight: the HTTP layer (HttpServer) only carries requests here and answers back, and the tests
// ask it directly.
#include "server/RateLimit.h"
#include "server/ServedLevels.h"
#include "server/Store.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace yr::server {

struct TApiRequest {
    std::string Method{}; // "GET", "POST", ...
    std::string Path{};   // decoded, without the query
    std::map<std::string, std::string> Query{};
    std::string Body{};
    std::string Address{}; // the client's
};

struct TApiResponse {
    int Status = 200;
    std::string Body{};
    std::string ContentType = "application/json";
    std::optional<std::int64_t> RetryAfter{}; // seconds, with a 429
    std::string Allow{};                      // the methods the path takes, with a 405
};

struct TApiSettings {
    double SubmitPerMinute = 6;
    double ReadPerSecond = 50;
    // Now, in Unix milliseconds; the tests set the clock.
    std::function<std::int64_t()> Now{};
    // Called once a run is committed: wakes the verifiers.
    std::function<void()> Submitted{};
};

class TApi {
public:
    TApi(IStore& store, const TServedLevels& levels, TApiSettings settings);

    [[nodiscard]] TApiResponse Handle(const TApiRequest& request);

private:
    TApiResponse Route(const TApiRequest& request);
    TApiResponse Submit(const TApiRequest& request);
    TApiResponse Run(std::int64_t id);
    TApiResponse Replay(std::int64_t id);
    TApiResponse Levels();
    TApiResponse Scores(const std::string& hash, const TApiRequest& request);

    IStore& store_;
    const TServedLevels& levels_;
    TApiSettings settings_;
    TRateLimiter submits_;
    TRateLimiter reads_;
};

} // namespace yr::server
