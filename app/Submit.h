#pragma once
// --submit URL [N] [LEVEL]: sends entry N of the level's local table to a leaderboard server and
// waits a while for the server's verdict. The server is a stranger: every wait has an end, every
// answer a size, and what it says is escaped before it reaches the terminal.
#include "app/GameFiles.h"
#include "app/LevelId.h"
#include "app/SubmitProtocol.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace yr::app {

struct TSubmitLimits {
    std::chrono::milliseconds Connect{5000};
    std::chrono::milliseconds ReadWrite{10000}; // for each read or write on the connection
    std::chrono::milliseconds Request{20000};   // a whole request, however slowly the server trickles
    std::size_t MaxAnswer = 64 * 1024;          // bytes of an answer's body
    std::chrono::milliseconds PollFor{30000};   // how long the verdict is waited for
    std::chrono::milliseconds PollEvery{1000};
};

// One request at a time to one server.
class IHttpClient {
public:
    virtual ~IHttpClient() = default;
    virtual THttpAnswer Post(const std::string& path, const std::string& jsonBody) = 0;
    virtual THttpAnswer Get(const std::string& path) = 0;
};

// A client for `server` on cpp-httplib. Raises ECliError for https:// when the library has no
// TLS.
[[nodiscard]] std::unique_ptr<IHttpClient> MakeHttpClient(const TServerUrl& server, const TSubmitLimits& limits);

// What is sent: the level's id, and the entry's name, score and replay.
struct TSubmission {
    TLevelId Level;
    std::int32_t Entry = 1;
    std::string Player;
    std::int64_t Score = 0;
    std::string Replay;
};

// Entry `n` (from 1) of the table of the level in `files`. Raises ECliError when the table has
// no such entry, its replay is gone, or the replay is larger than a server takes.
[[nodiscard]] TSubmission SubmissionOf(const TGameFiles& files, std::int32_t n);

// Sends `run`, then asks after it every PollEvery until it is verified or rejected or PollFor
// has passed. Tells `out` the run's address and its verdict, `err` what went wrong. Returns the
// exit status: 0 verified or still pending, 1 rejected or no answer to be had.
using TSleep = std::function<void(std::chrono::milliseconds)>;
[[nodiscard]] int SendRun(const TSubmission& run, const TServerUrl& server, IHttpClient& http,
                          const TSubmitLimits& limits, std::ostream& out, std::ostream& err, const TSleep& sleep);

// The whole of --submit: 2 for a wrong URL or entry, else as SendRun.
[[nodiscard]] int RunSubmit(const std::string& url, std::int32_t entry, const TGameFiles& files, std::ostream& out,
                            std::ostream& err);

} // namespace yr::app
