// --submit: its command line, the server address it takes, the request it builds, how it reads
// every kind of answer (hostile ones included), and the conversation with a server as a whole,
// against a scripted stand-in for the network.
#include "app/CliError.h"
#include "app/CommandLine.h"
#include "app/Submit.h"
#include "app/SubmitProtocol.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <deque>
#include <sstream>
#include <vector>

namespace yr::app {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Runs f and hands back the text of the ECliError it throws. When f returns normally the result is
// "(accepted)", so a search for an expected message fails with a readable reason. Exceptions
// unrelated to ECliError are not caught here and fail the test by themselves.
template <typename F> std::string CliErrorOf(F&& f) {
    try {
        f();
    } catch (const ECliError& e) {
        return e.what();
    }
    return "(accepted)";
}

// The word after the address can be an entry or a level. A number is read as the entry, so "3"
// gives entry 3, while "Nest" leaves the entry at 1 and becomes the level. A level whose name is
// itself a number needs --level, as "12" shows.
TEST(SubmitCommandLine, TakesAnAddressThenAnEntryThenALevel) {
    const struct {
        std::vector<std::string> args;
        std::int32_t entry;
        // Stays nullopt when no level is named, so the parser must not fill in a default of its
        // own.
        std::optional<std::string> level;
    } cases[] = {
        {{"--submit", "http://h"}, 1, std::nullopt},
        {{"--submit", "http://h", "3"}, 3, std::nullopt},
        {{"--submit", "http://h", "10", "Nest"}, 10, "Nest"},
        {{"--submit", "http://h", "Nest"}, 1, "Nest"},
        {{"--submit", "http://h", "2", "--level", "12"}, 2, "12"},
        {{"--data", "d", "--submit", "http://h", "maze.map"}, 1, "maze.map"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const TCommandLine cl = ParseCommandLine(c.args);
        EXPECT_EQ(cl.Mode, TMode::Submit);
        EXPECT_EQ(cl.Submit, "http://h");
        EXPECT_EQ(cl.SubmitEntry, c.entry);
        EXPECT_EQ(cl.Level, c.level);
    }
    // Each message is only a fragment, long enough to tell which rule refused the line. The
    // entries 0 and 11 sit just outside the range 1 to 10, and the conflicting options are tried
    // both before and after --submit.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } wrong[] = {
        {{"--submit"}, "option '--submit' needs a value"},
        {{"--submit", "--window"}, "option '--submit' needs a value, found the option '--window'"},
        {{"--submit", "http://h", "0"}, "needs an entry of the table, 1 to 10, found '0'"},
        {{"--submit", "http://h", "11"}, "found '11'"},
        {{"--submit", "a", "--submit", "b"}, "option '--submit' is given twice"},
        {{"--submit", "http://h", "1", "a.map", "b.map"}, "unexpected argument 'b.map'"},
        {{"--submit", "http://h", "--window"}, "'--submit' takes no other options"},
        {{"--submit", "http://h", "--name", "x"}, "'--submit' takes no other options"},
        {{"--scores", "--submit", "http://h"}, "'--submit' takes no other options"},
        {{"--headless", "--ticks", "3", "--submit", "http://h"}, "'--submit' takes no other options"},
    };
    for (const auto& c : wrong) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        // The second call runs only when the expectation fails, because gtest evaluates streamed
        // values just for a failure message.
        EXPECT_NE(CliErrorOf([&] { (void)ParseCommandLine(c.args); }).find(c.message), std::string::npos)
            << CliErrorOf([&] { (void)ParseCommandLine(c.args); });
    }
    EXPECT_NE(HelpText().find("--submit URL [N] [LEVEL]"), std::string::npos);
}

// A base address is split into the parts needed to build request paths. The port falls back to 80
// for http and 443 for https. The prefix loses its trailing slash, so "/games/yr/" becomes
// "/games/yr" and a path starting with a slash can follow it directly.
TEST(SubmitServerUrl, TakesABaseAndRefusesTheRest) {
    const struct {
        const char* url;
        bool tls;
        // A bracketed IPv6 host keeps its brackets: its own colons would otherwise run into the
        // one before the port.
        const char* host;
        std::int32_t port;
        const char* prefix;
    } good[] = {
        {"http://127.0.0.1:8080", false, "127.0.0.1", 8080, ""},
        {"http://example.invalid", false, "example.invalid", 80, ""},
        {"https://example.invalid/", true, "example.invalid", 443, ""},
        {"http://host:81/games/yr/", false, "host", 81, "/games/yr"},
        {"http://[::1]:9000/x", false, "[::1]", 9000, "/x"},
    };
    for (const auto& c : good) {
        SCOPED_TRACE(c.url);
        const TServerUrl u = ParseServerUrl(c.url);
        EXPECT_EQ(u.Tls, c.tls);
        EXPECT_EQ(u.Host, c.host);
        EXPECT_EQ(u.Port, c.port);
        EXPECT_EQ(u.Prefix, c.prefix);
    }
    // Base() joins the parts again, with the explicit port kept and the trailing slash still gone.
    EXPECT_EQ(ParseServerUrl("http://host:81/games/").Base(), "http://host:81/games");
    const struct {
        const char* url;
        // A fragment of the expected message. Ports 0 and 65536 lie one step outside the valid
        // range, and "8o" ends in a letter, so a parser that stops at the first non-digit and
        // takes port 8 would fail here.
        const char* why;
    } bad[] = {
        {"ftp://host", "must start with http:// or https://"},
        {"127.0.0.1:8080", "must start with http://"},
        {"http://", "names no host"},
        {"http://:80", "names no host"},
        {"http://host:", "the port is empty"},
        {"http://host:0", "from 1 to 65535"},
        {"http://host:65536", "from 1 to 65535"},
        {"http://host:8o", "from 1 to 65535"},
        {"http://user@host", "no user"},
        {"http://host/?a=1", "no query"},
        {"http://host/#x", "no query or fragment"},
        {"http://ho st", "no spaces"},
        {"http://host\x1b[2J", "control characters"},
        {"http://[::1", "has no ']'"},
        {"http://[::1]x", "only a port"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.url);
        const std::string message = CliErrorOf([&] { (void)ParseServerUrl(c.url); });
        EXPECT_NE(message.find(c.why), std::string::npos) << message;
        // The message goes to a terminal, so the escape byte in one of the addresses must not come
        // through raw.
        EXPECT_EQ(message.find('\x1b'), std::string::npos) << "the address is quoted back escaped";
    }
}

TEST(SubmitRequest, CarriesTheLevelThePlayerTheScoreAndTheReplayAsTheyAre) {
    const std::string replay = "yulerunner replay 1\nseed 42\n1 keys\n1 mouse 320 240\nend 812\n";
    // The body is parsed before comparing, so key order and spacing are free to change. What
    // counts is that quotes, angle brackets and the replay's line breaks survive the trip through
    // JSON, and that the score is a number and not a string.
    const json body = json::parse(RunRequestBody({"Nest", "0123456789abcdef"}, "Holly \"the\" <b>", 1500, replay));
    EXPECT_EQ(body, (json{{"level", {{"name", "Nest"}, {"hash", "0123456789abcdef"}}},
                          {"player", "Holly \"the\" <b>"},
                          {"score", 1500},
                          {"replay", replay}}));
    // Bytes that are not UTF-8 cannot stop the request; they go as U+FFFD.
    const json odd = json::parse(RunRequestBody({"Bad\xff", "00"}, "Zo\xc3", 0, ""));
    // The bytes EF BF BD are U+FFFD in UTF-8. FF can never occur in UTF-8, and the C3 that ends
    // the player's name opens a two-byte sequence whose second byte is absent; each is replaced by
    // one such character.
    EXPECT_EQ(odd["level"]["name"], "Bad\xef\xbf\xbd");
    EXPECT_EQ(odd["player"], "Zo\xef\xbf\xbd");
}

// Builds an answer that did arrive, hence the empty Failure. An exchange that got no answer is
// written out by hand in the tables, with Status 0 and the reason in Failure. retryAfter is the
// header's raw text, so a case can pass a date or an absurdly long number.
THttpAnswer Answer(std::int32_t status, std::string body, std::optional<std::string> retryAfter = std::nullopt) {
    return THttpAnswer{.Status = status, .Body = std::move(body), .RetryAfter = std::move(retryAfter), .Failure = {}};
}

// Both the status and the body have to fit: a good id under status 200 is refused, and so is a 202
// whose id is a string, negative, fractional or too large. 9007199254740993 is 2^53 + 1, which a
// double cannot hold, so reading the id through floating point would return a different run.
// 18446744073709551615 is 2^64 - 1, beyond a signed 64-bit integer.
TEST(SubmitAnswers, TheRunIdOnlyFromAWellFormed202) {
    const struct {
        THttpAnswer answer;
        std::int64_t id; // 0: refused
        // Searched for as a fragment in refused cases and unused for accepted ones. A Retry-After
        // that is a date becomes "try again later", and one too long for any integer is held to
        // 3600 s.
        const char* message;
    } cases[] = {
        {Answer(202, R"({"id": 17, "status": "pending", "url": "/api/v1/runs/17"})"), 17, ""},
        {Answer(202, R"({"id": 9007199254740993})"), 9007199254740993, ""},
        {Answer(202, "<html>accepted</html>"), 0, "the server answered 202 but not with a run id"},
        {Answer(202, R"({"id": "17"})"), 0, "but not with a run id"},
        {Answer(202, R"({"id": -3})"), 0, "but not with a run id"},
        {Answer(202, R"({"id": 1.5})"), 0, "but not with a run id"},
        {Answer(202, R"({"id": 18446744073709551615})"), 0, "but not with a run id"},
        {Answer(202, R"([17])"), 0, "but not with a run id"},
        {Answer(202, ""), 0, "but not with a run id"},
        {Answer(200, R"({"id": 17})"), 0, "the server answered 200"},
        {Answer(400, R"({"error": "the player's name is empty"})"), 0,
         "the server answered 400: the player's name is empty"},
        {Answer(413, R"({"error": "the body is over 1 MiB"})"), 0, "413: the body is over 1 MiB"},
        {Answer(422, R"({"error": 42})"), 0, "the server answered 422"},
        {Answer(429, R"({"error": "slow down"})", "7"), 0, "429: slow down; try again in 7 s"},
        {Answer(429, "", "Wed, 21 Oct 2026 07:28:00 GMT"), 0, "429; try again later"},
        {Answer(429, "", "99999999999999999999999"), 0, "try again in 3600 s"},
        {Answer(503, "<h1>Service Unavailable</h1>"), 0, "the server answered 503"},
        {Answer(500, R"({"error": "\u001b[31mred\u0007"})"), 0, "500: \\x1B[31mred\\x07"},
        {THttpAnswer{.Status = 0, .Body = {}, .RetryAfter = {}, .Failure = "cannot connect to the server"}, 0,
         "cannot connect to the server"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.Body);
        const auto read = ReadAccepted(c.answer);
        if (c.id != 0) {
            // This must be an ASSERT: std::get on the wrong alternative throws, which would hide
            // the failed case behind an exception.
            ASSERT_TRUE(std::holds_alternative<TAccepted>(read));
            EXPECT_EQ(std::get<TAccepted>(read).Id, c.id);
        } else {
            ASSERT_TRUE(std::holds_alternative<TRefusal>(read));
            EXPECT_NE(std::get<TRefusal>(read).Message.find(c.message), std::string::npos)
                << std::get<TRefusal>(read).Message;
        }
    }
    // A server's error text is cut short and escaped: it may be a whole answer's worth.
    const auto flood = ReadAccepted(Answer(400, json{{"error", std::string(60000, 'x') + "\x1b"}}.dump()));
    // 300 leaves room for the fixed words in front and a short excerpt of the 60000 characters.
    EXPECT_LT(std::get<TRefusal>(flood).Message.size(), 300u);
    EXPECT_EQ(std::get<TRefusal>(flood).Message.find('\x1b'), std::string::npos);
    // The wait is also kept as a number beside the text, since the polling loop has to act on it
    // and should not have to parse the message.
    EXPECT_EQ(std::get<TRefusal>(ReadAccepted(Answer(429, "", "12"))).RetryAfterSeconds, 12);
}

// A state is believed only together with the fields it needs: verified wants score, presents and
// ticks as numbers, rejected wants a reason. The claimed and earned scores are optional and add
// the bracketed part when given. An unknown state is refused instead of being taken for pending.
TEST(SubmitAnswers, TheRunStateWithEverythingItNeeds) {
    const struct {
        const char* body;
        std::optional<TRunState> state; // none: refused
        const char* text;
    } cases[] = {
        {R"({"id": 17, "status": "pending"})", TRunState::Pending, "pending"},
        {R"({"id": 17, "status": "verified", "score": 1500, "presents": 4, "ticks": 812, "player": "x"})",
         TRunState::Verified, "verified: 1500 points, 4 presents, 812 ticks"},
        {R"({"id": 17, "status": "verified", "score": 0, "presents": 1, "ticks": 3})", TRunState::Verified,
         "verified: 0 points, 1 present, 3 ticks"},
        {R"({"id": 17, "status": "rejected", "reason": "no game over"})", TRunState::Rejected, "rejected: no game over"},
        {R"({"id": 17, "status": "rejected", "reason": "the score differs", "claimed": 1500, "score": 900})",
         TRunState::Rejected, "rejected: the score differs (claimed 1500, earned 900)"},
        {R"({"id": 17, "status": "rejected", "reason": "\u001b]0;owned\u0007"})", TRunState::Rejected,
         "rejected: \\x1B]0;owned\\x07"},
        {R"({"id": 17, "status": "verified", "score": "1500", "presents": 4, "ticks": 812})", std::nullopt, ""},
        {R"({"id": 17, "status": "verified", "score": 1500})", std::nullopt, ""},
        {R"({"id": 17, "status": "rejected"})", std::nullopt, ""},
        {R"({"id": 18, "status": "verified", "score": 1, "presents": 1, "ticks": 1})", std::nullopt, ""},
        {R"({"id": 17, "status": "won"})", std::nullopt, ""},
        {R"({"id": 17, "status": ["verified"]})", std::nullopt, ""},
        {"verified", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // 17 is the run being asked about, so the case whose body says 18 is refused even though
        // it is otherwise complete.
        const auto read = ReadRunStatus(Answer(200, c.body), 17);
        if (!c.state) {
            ASSERT_TRUE(std::holds_alternative<TRefusal>(read));
            EXPECT_NE(std::get<TRefusal>(read).Message.find("200 but not with the run's state"), std::string::npos);
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<TRunStatus>(read));
        EXPECT_EQ(std::get<TRunStatus>(read).State, *c.state);
        EXPECT_EQ(RunStatusText(std::get<TRunStatus>(read)), c.text);
    }
    // Any status but 200 is reported the way a refused POST is, with the server's own error text
    // when it has one.
    const auto missing = ReadRunStatus(Answer(404, R"({"error": "no such run"})"), 17);
    EXPECT_EQ(std::get<TRefusal>(missing).Message, "the server answered 404: no such run");
}

// The network as a script: each request takes the next answer, and every request is kept.
class TScriptedHttp final : public IHttpClient {
public:
    // Answers are consumed in order whatever is requested, so a test must list them in the order
    // the conversation will ask.
    explicit TScriptedHttp(std::deque<THttpAnswer> answers) : answers_(std::move(answers)) {}
    THttpAnswer Post(const std::string& path, const std::string& body) override {
        requests.push_back("POST " + path);
        // Only the latest body is kept, which is enough because a conversation posts once.
        posted = body;
        return Next();
    }
    THttpAnswer Get(const std::string& path) override {
        requests.push_back("GET " + path);
        return Next();
    }
    std::vector<std::string> requests;
    std::string posted;

private:
    THttpAnswer Next() {
        // Once the script runs dry the server keeps saying that run 5 is pending. That lets a test
        // of endless waiting list just the 202, and it means a loop without a limit of its own
        // would never finish.
        if (answers_.empty()) return Answer(200, R"({"id": 5, "status": "pending"})");
        THttpAnswer a = std::move(answers_.front());
        answers_.pop_front();
        return a;
    }
    std::deque<THttpAnswer> answers_;
};

// Everything a test checks is copied here, because the client and the streams end with Converse.
// The status starts at -1, which no test expects, so a value that was never set cannot pass for a
// result.
struct TConversation {
    int status = -1;
    std::string out, err;
    std::vector<std::string> requests;
    std::vector<std::chrono::milliseconds> sleeps;
    std::string posted;
};

// Plays one whole submission against the scripted answers. The run is fixed, and the player's name
// holds an escape byte so that the sent and the printed forms can be told apart.
TConversation Converse(std::deque<THttpAnswer> answers, const char* url = "http://127.0.0.1:8080/yr") {
    TScriptedHttp http(std::move(answers));
    TConversation c;
    std::ostringstream out, err;
    const TSubmission run{.Level = {"Nest", "00000000000000ab"}, .Entry = 2, .Player = "Ho\x1bly", .Score = 1500,
                          .Replay = "yulerunner replay 1\nseed 3\nend 9\n"};
    TSubmitLimits limits;
    // Five seconds with an ask each second allows for about five asks. The sleeps are recorded and
    // not waited out, so these tests take no real time.
    limits.PollFor = 5000ms;
    limits.PollEvery = 1000ms;
    // The sleep returns at once: the number of tries alone must end the wait.
    c.status = SendRun(run, ParseServerUrl(url), http, limits, out, err,
                       [&c](std::chrono::milliseconds ms) { c.sleeps.push_back(ms); });
    c.out = out.str();
    c.err = err.str();
    c.requests = http.requests;
    c.posted = http.posted;
    return c;
}

// Its id has to match the 5 used in the later answers. The url names another host on purpose: the
// requests and the printed address must be built from the user's address and the id alone.
const char* kAccepted = R"({"id": 5, "status": "pending", "url": "http://elsewhere.invalid/x"})";

TEST(SubmitConversation, SendsThenWaitsABoundedTimeForTheVerdict) {
    const TConversation verified = Converse({Answer(202, kAccepted), Answer(200, R"({"id": 5, "status": "pending"})"),
                                             Answer(200, R"({"id":5,"status":"verified","score":1500,"presents":4,"ticks":812})")});
    EXPECT_EQ(verified.status, 0);
    EXPECT_EQ(verified.requests,
              (std::vector<std::string>{"POST /yr/api/v1/runs", "GET /yr/api/v1/runs/5", "GET /yr/api/v1/runs/5"}));
    // The name travels unchanged; escaping belongs to the terminal output alone.
    EXPECT_EQ(json::parse(verified.posted)["player"], "Ho\x1bly");
    // The address is ours, not the one the server offered; the name is escaped on the terminal.
    EXPECT_EQ(verified.out, "Sent entry 2 (1500 points by Ho\\x1Bly) as run 5: http://127.0.0.1:8080/yr/api/v1/runs/5\n"
                            "Run 5 verified: 1500 points, 4 presents, 812 ticks\n");
    EXPECT_EQ(verified.err, "");

    const TConversation rejected = Converse(
        {Answer(202, kAccepted), Answer(200, R"({"id":5,"status":"rejected","reason":"the score differs","claimed":1500,"score":700})")});
    // A rejection gives status 1, yet its text goes to out, since it is the verdict that was asked
    // for and not trouble in getting it.
    EXPECT_EQ(rejected.status, 1);
    EXPECT_NE(rejected.out.find("Run 5 rejected: the score differs (claimed 1500, earned 700)"), std::string::npos);

    // Pending for ever: a bounded number of asks, then the address to look at later.
    const TConversation pending = Converse({Answer(202, kAccepted)});
    // Still pending counts as success, because the run did reach the server.
    EXPECT_EQ(pending.status, 0);
    // At most the POST and six asks; the lower bound below makes sure that at least one ask was
    // made.
    EXPECT_LE(pending.requests.size(), 7u);
    EXPECT_GE(pending.requests.size(), 2u);
    EXPECT_NE(pending.out.find("Run 5 is still pending; see http://127.0.0.1:8080/yr/api/v1/runs/5"), std::string::npos);
}

TEST(SubmitConversation, RefusalsAndTroubleEndItWithStatusOne) {
    const TConversation refused = Converse({Answer(422, R"({"error": "unknown level"})")});
    EXPECT_EQ(refused.status, 1);
    // Only the POST was made: without an id there is nothing to ask about.
    EXPECT_EQ(refused.requests.size(), 1u);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "yulerunner: http://127.0.0.1:8080/yr did not take the run: the server answered 422: "
                           "unknown level\n");

    const TConversation busy = Converse({Answer(429, R"({"error": "too many runs"})", "30")});
    // A 429 to the POST ends the submission, unlike one received while polling. Had it been
    // retried, the next answer would have been a 200 and the message a different one.
    EXPECT_EQ(busy.status, 1);
    EXPECT_NE(busy.err.find("429: too many runs; try again in 30 s"), std::string::npos);

    // No answer at all: the message carries the reason alone, with no status number.
    const TConversation down = Converse({THttpAnswer{.Status = 0, .Body = {}, .RetryAfter = {},
                                                     .Failure = "the server did not answer within 20 s"}});
    EXPECT_EQ(down.status, 1);
    EXPECT_NE(down.err.find("did not take the run: the server did not answer within 20 s"), std::string::npos);

    // Sent, then the server stops making sense: the run's address is still given.
    const TConversation lost = Converse({Answer(202, kAccepted), Answer(500, "<html>oops</html>")});
    // The run was taken but its verdict is unknown, so the status is 1, and the address is printed
    // because it is the only way left to find the result.
    EXPECT_EQ(lost.status, 1);
    EXPECT_NE(lost.err.find("run 5 was sent, but asking after it failed: the server answered 500; see "
                            "http://127.0.0.1:8080/yr/api/v1/runs/5"),
              std::string::npos)
        << lost.err;

    // Asked to slow down while waiting: the wait is as asked, and one beyond the time left ends it.
    const TConversation slowed =
        Converse({Answer(202, kAccepted), Answer(429, "", "2"),
                  Answer(200, R"({"id":5,"status":"verified","score":1500,"presents":4,"ticks":812})")});
    EXPECT_EQ(slowed.status, 0);
    // Two asks but three sleeps: the usual second before the first ask, the two seconds the server
    // wanted, then the usual second again before the next ask. The requested wait is added to the
    // normal pace and does not replace it.
    EXPECT_EQ(slowed.sleeps, (std::vector<std::chrono::milliseconds>{1000ms, 2000ms, 1000ms}));
    const TConversation stalled = Converse({Answer(202, kAccepted), Answer(429, "", "600")});
    EXPECT_EQ(stalled.status, 0);
    // The POST and a single ask. Waiting 600 s cannot fit into the 5 s allowed, so the loop gives
    // up at once and reports the run as pending with status 0.
    EXPECT_EQ(stalled.requests.size(), 2u);
    EXPECT_NE(stalled.out.find("still pending"), std::string::npos);
}

} // namespace
} // namespace yr::app
