/*
 * Sends one entry of a level's score table, with its kept replay, to a score server and waits a
 * bounded time for the verdict. RunSubmit gathers what is needed first, the parsed address, the
 * client and the run from SubmissionOf, so a bad argument ends with status 2 before anything goes
 * out. SendRun then posts the run once and asks after its id until there is a verdict, a failure
 * or no time left. It reaches the network and the clock only through the client and the sleep
 * function handed to it. Transport trouble travels as text in the answer's Failure, while
 * ECliError carries what stops the run beforehand.
 */
#include "app/Submit.h"

#include "app/CliError.h"
#include "app/ScoreRun.h"
#include "app/Scores.h"
#include "platform/Errors.h"
#include "platform/Printable.h"
#include "platform/TextFile.h"

#include <httplib.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stop_token>
#include <thread>
#include <variant>

namespace yr::app {

namespace {

// A server takes a body of at most 1 MiB; a replay that cannot fit is refused here, before
// anything is sent.
constexpr std::size_t kLargestBody = 1024 * 1024;
constexpr std::string_view kRunsPath = "/api/v1/runs";

// The two flags go first because each cause also makes the library report an error of its own:
// stopping the receiver or shutting the socket would otherwise read as a cancelled or broken
// request. Both divisions drop the remainder, so a limit of 1500 ms is reported as 1 s.
std::string FailureText(httplib::Error error, bool tooLong, bool timedOut, const TSubmitLimits& limits) {
    if (tooLong) return "the server's answer is longer than " + std::to_string(limits.MaxAnswer / 1024) + " KiB";
    if (timedOut) return "the server did not answer within " + std::to_string(limits.Request.count() / 1000) + " s";
    switch (error) {
    case httplib::Error::Connection: return "cannot connect to the server";
    case httplib::Error::Read: return "the server did not answer in time, or closed the connection";
    case httplib::Error::Write: return "cannot send the run: the connection broke or timed out";
    case httplib::Error::SSLConnection:
    case httplib::Error::SSLLoadingCerts:
    case httplib::Error::SSLServerVerification: return "the TLS connection failed (" + httplib::to_string(error) + ")";
    default: return "the request failed (" + httplib::to_string(error) + ")";
    }
}

// One connection setup per server, used for the post and for every status request after it. The
// limits are copied, so the client does not depend on the caller's object staying alive.
class THttplibClient final : public IHttpClient {
public:
    THttplibClient(const TServerUrl& server, const TSubmitLimits& limits) : client_(server.Origin()), limits_(limits) {
        // Fractional seconds keep the part below a second: 1500 ms becomes 1.5, where whole
        // seconds would make it 1.
        const auto seconds = [](std::chrono::milliseconds ms) { return std::chrono::duration<double>(ms); };
        client_.set_connection_timeout(seconds(limits.Connect));
        client_.set_read_timeout(seconds(limits.ReadWrite));
        client_.set_write_timeout(seconds(limits.ReadWrite));
        // Redirects stay unfollowed: a run goes to the server named, nowhere else.
        client_.set_follow_location(false);
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
        client_.enable_server_certificate_verification(true);
        // Where this bundle does not exist, the library's own choice of certificates stays in
        // force; verification is on either way.
        if (std::filesystem::exists("/etc/ssl/certs/ca-certificates.crt"))
            client_.set_ca_cert_path("/etc/ssl/certs/ca-certificates.crt", "/etc/ssl/certs");
#endif
    }

    THttpAnswer Post(const std::string& path, const std::string& jsonBody) override {
        httplib::Request request;
        request.method = "POST";
        request.path = path;
        request.body = jsonBody;
        request.set_header("Content-Type", "application/json");
        return Send(std::move(request));
    }

    THttpAnswer Get(const std::string& path) override {
        httplib::Request request;
        request.method = "GET";
        request.path = path;
        return Send(std::move(request));
    }

private:
    THttpAnswer Send(httplib::Request request) {
        request.set_header("Accept", "application/json");
        std::string body;
        bool tooLong = false;
        // Collects the body here instead of in the response, so the limit holds while data arrives
        // and not after all of it is in memory. The piece that would pass the limit is not added;
        // returning false makes the library give up the request.
        request.content_receiver = [&](const char* data, std::size_t length, std::uint64_t, std::uint64_t) {
            if (body.size() + length > limits_.MaxAnswer) {
                tooLong = true;
                return false;
            }
            body.append(data, length);
            return true;
        };
        // The timeouts bound each read; a server that sends a byte every few seconds would still
        // never finish, so the whole request has a deadline too, after which the socket is shut.
        bool timedOut = false;
        std::mutex mutex;
        std::condition_variable_any wake;
        httplib::Response response;
        httplib::Error error = httplib::Error::Success;
        bool sent = false;
        {
            // The predicate is constantly false, so the wait ends only at the deadline or on a
            // stop request, and a spurious wake just waits on. Both endings return false, which is
            // why the stop token is asked which one it was.
            std::jthread watchdog([&](std::stop_token stop) {
                std::unique_lock lock(mutex);
                if (!wake.wait_for(lock, stop, limits_.Request, [] { return false; })) {
                    if (stop.stop_requested()) return;
                    timedOut = true;
                    lock.unlock();
                    client_.stop();
                }
            });
            sent = client_.send(request, response, error);
            // Wakes the watchdog at once instead of letting it sleep to the deadline. The end of
            // this block joins it, so timedOut can be read below without the lock, and the mutex
            // and the condition outlive the thread.
            watchdog.request_stop();
        }
        THttpAnswer answer;
        // An HTTP error status is not a failure here: the request went through, so a 404 is
        // returned with its status and body for the caller to interpret.
        if (!sent || tooLong || timedOut) {
            answer.Failure = FailureText(error, tooLong, timedOut, limits_);
            return answer;
        }
        answer.Status = response.status;
        answer.Body = std::move(body);
        if (response.has_header("Retry-After")) answer.RetryAfter = response.get_header_value("Retry-After");
        return answer;
    }

    httplib::Client client_;
    TSubmitLimits limits_;
};

// Used both for the status request and for the address shown to the player, so the two agree. With
// an empty prefix, id 42 gives /api/v1/runs/42.
std::string RunPath(const TServerUrl& server, std::int64_t id) {
    return server.Prefix + std::string(kRunsPath) + "/" + std::to_string(id);
}

} // namespace

std::unique_ptr<IHttpClient> MakeHttpClient(const TServerUrl& server, const TSubmitLimits& limits) {
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
    if (server.Tls)
        throw ECliError("this yulerunner was built without TLS, so it cannot reach " + server.Base() +
                        "; use an http:// address");
#endif
    return std::make_unique<THttplibClient>(server, limits);
}

// Entries count from 1, as the player sees them. Trouble with the table's folder or files is
// turned into ECliError, the one type RunSubmit catches.
TSubmission SubmissionOf(const TGameFiles& files, std::int32_t n) {
    try {
        TScoreStore store(DefaultScoresFolder());
        const TLevelId level = LevelIdFor(files);
        const TScoreStore::TResult read = store.Read(level);
        const auto& entries = read.Table.Entries;
        // The test for n below 1 is needed on its own: 0 would pass the size comparison and then
        // index entry -1.
        if (n < 1 || static_cast<std::size_t>(n) > entries.size())
            throw ECliError("the table of " + Printable(read.Table.LevelName) + " has " +
                            std::to_string(entries.size()) + (entries.size() == 1 ? " entry" : " entries") +
                            ", so there is no entry " + std::to_string(n) + " to submit");
        const TScoreEntry& entry = entries[static_cast<std::size_t>(n - 1)];
        const std::string path = store.ReplayPath(entry);
        std::string replay;
        try {
            replay = ReadTextFile(path);
        } catch (const EPlatformError& e) {
            throw ECliError(path + ": the replay of entry " + std::to_string(n) + " cannot be read: " + e.what());
        }
        // Exactly 1 MiB is refused too, since the JSON around the replay needs room as well.
        if (replay.size() >= kLargestBody)
            throw ECliError(path + ": the replay of entry " + std::to_string(n) +
                            " is larger than a server takes (1 MiB)");
        return TSubmission{.Level = level, .Entry = n, .Player = entry.Name, .Score = entry.Score,
                           .Replay = std::move(replay)};
    } catch (const EScoresError& e) {
        throw ECliError(e.what());
    }
}

int SendRun(const TSubmission& run, const TServerUrl& server, IHttpClient& http, const TSubmitLimits& limits,
            std::ostream& out, std::ostream& err, const TSleep& sleep) {
    const auto accepted = ReadAccepted(http.Post(server.Prefix + std::string(kRunsPath),
                                                 RunRequestBody(run.Level, run.Player, run.Score, run.Replay)));
    if (const auto* refusal = std::get_if<TRefusal>(&accepted)) {
        err << "yulerunner: " << server.Base() << " did not take the run: " << refusal->Message << "\n";
        return 1;
    }
    const std::int64_t id = std::get<TAccepted>(accepted).Id;
    // The run's address is made here from its id: the server's own "url" could point anywhere.
    const std::string address = server.Origin() + RunPath(server, id);
    // Flushed before the waiting starts, so the address is on the screen even if the player breaks
    // off.
    out << "Sent entry " << run.Entry << " (" << run.Score << " points by " << Printable(run.Player) << ") as run "
        << id << ": " << address << "\n"
        << std::flush;

    // The verdict is waited for a bounded time, by the number of tries as well as by the
    // clock, so a sleep that returns early cannot make it spin.
    const auto start = std::chrono::steady_clock::now();
    // The floor of 1 ms keeps a zero interval from dividing by zero. With 60 s to wait and 2 s
    // between requests this gives 31 tries.
    const auto tries = limits.PollFor / std::max(limits.PollEvery, std::chrono::milliseconds(1)) + 1;
    for (std::int64_t i = 0; i < tries; ++i) {
        const auto left = limits.PollFor - std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::steady_clock::now() - start);
        if (left <= std::chrono::milliseconds(0)) break;
        // Sleeps before the first request as well, and never past the deadline: with 1 s left of a
        // 2 s interval it sleeps 1 s.
        sleep(std::min(limits.PollEvery, left));
        const auto status = ReadRunStatus(http.Get(RunPath(server, id)), id);
        if (const auto* refusal = std::get_if<TRefusal>(&status)) {
            // A wait that would use up the remaining time ends the polling as still pending, not
            // as an error. Otherwise the pause uses up a try, and the usual interval is slept on
            // top of it in the next round.
            if (refusal->RetryAfterSeconds) {
                // Asked to slow down: wait as asked, but no longer than the time left.
                const auto wait = std::chrono::milliseconds(std::int64_t{*refusal->RetryAfterSeconds} * 1000);
                const auto remaining = limits.PollFor - std::chrono::duration_cast<std::chrono::milliseconds>(
                                                            std::chrono::steady_clock::now() - start);
                if (wait >= remaining) break;
                sleep(wait);
                continue;
            }
            err << "yulerunner: run " << id << " was sent, but asking after it failed: " << refusal->Message
                << "; see " << address << "\n";
            return 1;
        }
        const TRunStatus& state = std::get<TRunStatus>(status);
        if (state.State == TRunState::Pending) continue;
        out << "Run " << id << " " << RunStatusText(state) << "\n";
        // Any final state but Verified gives status 1, so a script can tell a confirmed run from a
        // rejected one.
        return state.State == TRunState::Verified ? 0 : 1;
    }
    // Reached when the time or the tries run out. The server did take the run, so this counts as
    // success.
    out << "Run " << id << " is still pending; see " << address << "\n";
    return 0;
}

int RunSubmit(const std::string& url, std::int32_t entry, const TGameFiles& files, std::ostream& out,
              std::ostream& err) {
    const TSubmitLimits limits;
    TServerUrl server;
    TSubmission run;
    std::unique_ptr<IHttpClient> http;
    try {
        // The address and the client come before the table, so a wrong address is reported without
        // reading any scores.
        server = ParseServerUrl(url);
        http = MakeHttpClient(server, limits);
        run = SubmissionOf(files, entry);
    } catch (const ECliError& e) {
        err << "yulerunner: " << e.what() << "\n";
        return 2;
    }
    return SendRun(run, server, *http, limits, out, err,
                   [](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); });
}

} // namespace yr::app
