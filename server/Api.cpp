/*
 * Turns one API request into one answer. Handle wraps Route, which checks the path, then the
 * method, then the rate limit, and only then calls the method that talks to the store. A submitted
 * run is checked, stored and answered as pending, and the Submitted callback is told after the
 * store call has returned. The store and the served levels are held by reference, so both must
 * outlive the TApi.
 */
#include "server/Api.h"

#include "server/Json.h"
#include "server/Log.h"
#include "server/ReplayCheck.h"
#include "server/Validation.h"

#include <charconv>
#include <chrono>

namespace yr::server {

namespace {

using nlohmann::json;

constexpr std::string_view kPrefix = "/api/v1/";
constexpr std::int32_t kDefaultLimit = 10;
// The refusal text in Scores spells this bound out as 100, so the two change together.
constexpr std::int32_t kMaxLimit = 100;

TApiResponse Error(int status, std::string_view message) {
    return TApiResponse{.Status = status, .Body = ErrorBody(message)};
}
TApiResponse Ok(int status, const json& body) { return TApiResponse{.Status = status, .Body = JsonText(body)}; }

// A run id as a path gives it: digits only, no sign, no leading '+', within range.
std::optional<std::int64_t> RunId(std::string_view text) {
    // Eighteen digits stay below 10^18, which fits in 64 bits, so an overlong id is refused before
    // it is parsed.
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::int64_t id = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    // from_chars stops at the first character it cannot use, so "12a" parses as 12 and is refused
    // only because end is not the end of the text. It does accept a minus sign; id < 1 turns "-5"
    // away, and 0 with it.
    if (ec != std::errc() || end != text.data() + text.size() || id < 1) return std::nullopt;
    return id;
}

// The routes: which methods each takes, so a wrong method is told apart from a wrong path.
enum class TRoute { Runs, RunById, RunReplay, Levels, LevelScores, None };

// Param is the raw run id or level hash from the path, not yet checked. It is a copy, so it does
// not depend on the views Match works with.
struct TMatch {
    TRoute Route = TRoute::None;
    std::string Param;
};

TMatch Match(std::string_view path) {
    // substr clamps its length, so a path shorter than the prefix compares unequal instead of
    // throwing. "/api/v1" without its last slash does not match.
    if (path.substr(0, kPrefix.size()) != kPrefix) return {};
    std::string_view rest = path.substr(kPrefix.size());
    // One trailing slash is forgiven: "runs/" is read as "runs". After "runs//" a slash remains,
    // which gives RunById an empty id that RunId then refuses.
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    const auto slash = rest.find('/');
    const std::string_view head = rest.substr(0, slash);
    const std::string_view tail = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (head == "runs") {
        if (slash == std::string_view::npos) return {TRoute::Runs, {}};
        const auto second = tail.find('/');
        // For "runs/12/replay" the tail is "12/replay" and second is 2, so id is "12". With no
        // second slash, substr up to npos takes the whole tail.
        const std::string_view id = tail.substr(0, second);
        if (second == std::string_view::npos) return {TRoute::RunById, std::string(id)};
        if (tail.substr(second + 1) == "replay") return {TRoute::RunReplay, std::string(id)};
        return {};
    }
    if (head == "levels") {
        if (slash == std::string_view::npos) return {TRoute::Levels, {}};
        const auto second = tail.find('/');
        // A level has no page of its own: "levels/abc" falls through to None, and only
        // "levels/abc/scores" matches.
        if (second != std::string_view::npos && tail.substr(second + 1) == "scores")
            return {TRoute::LevelScores, std::string(tail.substr(0, second))};
        return {};
    }
    return {};
}

} // namespace

// Members are initialised in the order the class declares them, so settings_ is ready before the
// limiters. They must read settings_, as the parameter has been moved from. The default of 6 a
// minute becomes 0.1 a second.
TApi::TApi(IStore& store, const TServedLevels& levels, TApiSettings settings)
    : store_(store), levels_(levels), settings_(std::move(settings)),
      submits_(settings_.SubmitPerMinute / 60.0, settings_.SubmitPerMinute),
      reads_(settings_.ReadPerSecond, 2 * settings_.ReadPerSecond) {
    // Submit calls Now without testing it, and calling an empty std::function throws, so a default
    // has to be set here.
    if (!settings_.Now)
        settings_.Now = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                .count();
        };
}

TApiResponse TApi::Handle(const TApiRequest& request) {
    try {
        return Route(request);
    } catch (const EStoreError& e) {
        // The database's words stay in the log; the client learns only that it should come back.
        Log(std::string("the database failed: ") + e.what());
        return Error(503, "the leaderboard's database is not answering; try again later");
    } catch (const std::exception& e) {
        Log(std::string("a request failed: ") + e.what());
        return Error(500, "the server could not answer that");
    }
}

TApiResponse TApi::Route(const TApiRequest& request) {
    const TMatch match = Match(request.Path);
    // Unknown paths and wrong methods are answered before the limiters are asked, so they do not
    // count against the address.
    if (match.Route == TRoute::None) return Error(404, "no such API path");
    const bool post = match.Route == TRoute::Runs;
    const bool get = request.Method == "GET" || request.Method == "HEAD";
    if (post ? request.Method != "POST" : !get) {
        TApiResponse wrong = Error(405, std::string("this path takes ") + (post ? "POST" : "GET") + " only");
        wrong.Allow = post ? "POST" : "GET, HEAD";
        return wrong;
    }
    // Submissions and reads have separate limiters, so an address that has used up its submissions
    // can still ask how its runs are doing. A request counts here even if its id or body is
    // refused later.
    std::optional<std::int64_t> wait = (post ? submits_ : reads_).Take(request.Address, TRateLimiter::TClock::now());
    if (wait) {
        TApiResponse slow = Error(429, post ? "too many runs sent from this address; try again later"
                                            : "too many requests from this address; try again later");
        slow.RetryAfter = *wait;
        return slow;
    }
    switch (match.Route) {
    case TRoute::Runs: return Submit(request);
    case TRoute::Levels: return Levels();
    case TRoute::LevelScores: return Scores(match.Param, request);
    case TRoute::RunById:
    case TRoute::RunReplay: {
        const std::optional<std::int64_t> id = RunId(match.Param);
        // A malformed id gets the same 404 as a well-formed one that is not stored.
        if (!id) return Error(404, "no such run");
        return match.Route == TRoute::RunById ? Run(*id) : Replay(*id);
    }
    // Already answered above; the case keeps the switch complete over TRoute.
    case TRoute::None: break;
    }
    return Error(404, "no such API path");
}

// The checks run in order: the shape of the body, the level, then the replay. Nothing is stored
// until all three have passed.
TApiResponse TApi::Submit(const TApiRequest& request) {
    std::variant<TSubmission, TRefusal> parsed = ParseSubmission(request.Body);
    if (const auto* refusal = std::get_if<TRefusal>(&parsed)) return Error(refusal->Status, refusal->Message);
    TSubmission& s = std::get<TSubmission>(parsed);
    const TServedLevel* level = levels_.Find(s.LevelHash);
    if (level == nullptr) return Error(422, "unknown level");
    if (const TReplayCheck check = CheckReplay(s.Replay); !check.Replay) return Error(422, check.Refusal);
    // The level's name and hash come from the served level, not from the client's text. The replay
    // is moved out of s, so s.Replay must not be read after this call. The score is stored as a
    // claim only.
    const std::int64_t id = store_.AddRun(TNewRun{.LevelName = level->Name,
                                                  .LevelHash = level->Hash,
                                                  .Player = s.Player,
                                                  .ClaimedScore = s.ClaimedScore,
                                                  .Replay = std::move(s.Replay),
                                                  .Address = request.Address,
                                                  .SubmittedAt = settings_.Now()});
    // Committed: from here on the run survives whatever happens to this process.
    if (settings_.Submitted) settings_.Submitted();
    const std::string url = std::string(kPrefix) + "runs/" + std::to_string(id);
    // 202 and not 201, because the run still waits to be verified. For id 42 the url is
    // /api/v1/runs/42, which Match reads back as RunById.
    return Ok(202, {{"id", id}, {"status", "pending"}, {"url", url}});
}

// Answers for a run in any state, so a client can poll the url it got from Submit.
TApiResponse TApi::Run(std::int64_t id) {
    const std::optional<TRun> run = store_.GetRun(id);
    if (!run) return Error(404, "no such run");
    return Ok(200, RunJson(*run));
}

TApiResponse TApi::Replay(std::int64_t id) {
    const std::optional<TRun> run = store_.GetRun(id);
    if (!run) return Error(404, "no such run");
    // Only a verified run is shown: a pending or rejected one is nobody's proof of anything.
    if (run->State != TRunState::Verified) return Error(404, "the run is not verified, so its replay is not shown");
    std::optional<std::string> replay = store_.GetReplay(id);
    // The replay comes from a second store call, so finding the run above does not prove that its
    // text is there.
    if (!replay) return Error(404, "no such run");
    return TApiResponse{.Status = 200, .Body = std::move(*replay), .ContentType = "text/plain; charset=utf-8"};
}

TApiResponse TApi::Levels() {
    // Made an array explicitly: a default json value is null, and with no levels the answer would
    // hold null instead of [].
    json list = json::array();
    for (const TServedLevel& level : levels_.All())
        list.push_back({{"name", level.Name},
                        {"hash", level.Hash},
                        {"description", level.Description},
                        {"runs", store_.BoardSize(level.Hash)}});
    return Ok(200, {{"levels", std::move(list)}});
}

TApiResponse TApi::Scores(const std::string& hash, const TApiRequest& request) {
    const TServedLevel* level = levels_.Find(hash);
    if (level == nullptr) return Error(404, "no such level");
    std::int32_t limit = kDefaultLimit;
    if (const auto it = request.Query.find("limit"); it != request.Query.end()) {
        const std::string& text = it->second;
        std::int32_t value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // A bad limit is refused, not clamped: "0", "101", "25x", an empty text and a number too
        // big for 32 bits all get a 400.
        if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxLimit)
            return Error(400, "limit must be a whole number from 1 to 100");
        limit = value;
    }
    json rows = json::array();
    // The rank is the row's place in the order the store returns, from 1, so rows with equal
    // scores still get different ranks.
    std::int64_t rank = 0;
    for (const TBoardRow& row : store_.Board(level->Hash, limit))
        rows.push_back({{"rank", ++rank},
                        {"run", row.Run},
                        {"player", row.Player},
                        {"score", row.Score},
                        {"presents", row.Presents},
                        {"ticks", row.Ticks},
                        {"submitted", IsoTime(row.SubmittedAt)}});
    return Ok(200, {{"level", {{"name", level->Name}, {"hash", level->Hash}}}, {"scores", std::move(rows)}});
}

} // namespace yr::server
