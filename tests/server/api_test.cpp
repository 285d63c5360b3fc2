// The API in process, on a real SQLite store: every route's answer, and for every refused
// submission the status it gets and that nothing was stored.
#include "ServerTestSupport.h"
#include "server/Api.h"
#include "server/SqliteStore.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace yr::server {
namespace {

using nlohmann::json;

const std::string kData = YR_DATA_DIR;
// Well formed and, at 2000, short enough to be accepted. Nothing in these tests plays it: a
// verdict is written straight into the store with MarkVerified.
const std::string kReplay = "yulerunner replay 1\nseed 1\n1 keys\n1 mouse 0 0\nend 2000\n";

// Runs the API by direct calls, with a fresh database file for each test, a clock that stands
// still and a counter in place of the verifiers.
class ServerApi : public ::testing::Test {
protected:
    // The default rates are far above what a test sends, so a 429 can only come up in a fixture
    // that asks for lower ones. The fixed clock makes the submission time in the answers
    // predictable.
    explicit ServerApi(double submitsPerMinute = 6000, double readsPerSecond = 10'000)
        : store_(OpenSqliteStore(scratch_.File("board.db"))), levels_(kData),
          api_(*store_, levels_,
               TApiSettings{.SubmitPerMinute = submitsPerMinute,
                            .ReadPerSecond = readsPerSecond,
                            .Now = [] { return std::int64_t{1'799'056'800'000}; }, // 2027-01-04T10:00:00Z
                            .Submitted = [this] { ++submitted_; }}) {}

    TApiResponse Get(const std::string& path, std::map<std::string, std::string> query = {}) {
        return api_.Handle(
            TApiRequest{.Method = "GET", .Path = path, .Query = std::move(query), .Address = "10.0.0.1"});
    }
    TApiResponse Post(const std::string& body, const std::string& path = "/api/v1/runs") {
        return api_.Handle(TApiRequest{.Method = "POST", .Path = path, .Body = body, .Address = "10.0.0.1"});
    }
    // A valid submission. The level's name is wrong on purpose: the hash alone has to pick the
    // level.
    json Submission(const std::string& player = "Holly", std::int64_t score = 0) const {
        return {{"level", {{"name", "whatever the client says"}, {"hash", levels_.All().at(0).Hash}}},
                {"player", player},
                {"score", score},
                {"replay", kReplay}};
    }
    // Counts pending runs only, so it stands for everything stored just in tests that never mark a
    // run verified.
    std::int64_t Stored() { return store_->PendingCount(); }

    // The order of these members matters. They are built from top to bottom: the store needs the
    // folder, and the API needs the store, the levels and the counter its callback raises. They
    // are destroyed in reverse, so the store is gone before its folder is removed.
    test::TScratch scratch_;
    std::unique_ptr<IStore> store_;
    TServedLevels levels_;
    int submitted_ = 0;
    TApi api_;
};

TEST_F(ServerApi, ASubmissionIsStoredPendingAndAnsweredWithItsId) {
    // Markup and an entity in the name show any conversion on the way: escaping would turn &amp;
    // into &amp;amp; and unescaping would leave a bare &.
    const TApiResponse r = Post(Submission("<b>&amp;</b>", 1500).dump());
    ASSERT_EQ(r.Status, 202) << r.Body;
    EXPECT_EQ(r.ContentType, "application/json");
    const json body = json::parse(r.Body);
    const std::int64_t id = body.at("id").get<std::int64_t>();
    EXPECT_EQ(body.at("status"), "pending");
    EXPECT_EQ(body.at("url"), "/api/v1/runs/" + std::to_string(id));
    EXPECT_EQ(submitted_, 1) << "the verifiers were woken";

    const TApiResponse got = Get("/api/v1/runs/" + std::to_string(id));
    ASSERT_EQ(got.Status, 200);
    const json run = json::parse(got.Body);
    EXPECT_EQ(run.at("status"), "pending");
    EXPECT_EQ(run.at("player"), "<b>&amp;</b>") << "stored and given back as text";
    EXPECT_EQ(run.at("claimed"), 1500);
    EXPECT_EQ(run.at("submitted"), "2027-01-04T10:00:00Z");
    EXPECT_EQ(run.at("level").at("name"), levels_.All().at(0).Name) << "the server's name, not the client's";
    EXPECT_EQ(run.at("level").at("hash"), levels_.All().at(0).Hash);
    // While a run is pending the key is left out altogether, not sent as null or 0.
    EXPECT_FALSE(run.contains("score"));
    EXPECT_EQ(Get("/api/v1/runs/" + std::to_string(id) + "/replay").Status, 404) << "not verified yet";

    // Plays the verifier's part, one second after the fixed clock: score 1500, 3 presents and 812
    // ticks, which must come back under those keys.
    store_->MarkVerified(id, 1500, 3, 812, 1'799'056'801'000);
    const json verified = json::parse(Get("/api/v1/runs/" + std::to_string(id)).Body);
    EXPECT_EQ(verified.at("status"), "verified");
    EXPECT_EQ(verified.at("score"), 1500);
    EXPECT_EQ(verified.at("presents"), 3);
    EXPECT_EQ(verified.at("ticks"), 812);
    const TApiResponse replay = Get("/api/v1/runs/" + std::to_string(id) + "/replay");
    EXPECT_EQ(replay.Status, 200);
    EXPECT_EQ(replay.Body, kReplay);
    EXPECT_EQ(replay.ContentType, "text/plain; charset=utf-8");
}

TEST_F(ServerApi, RefusedSubmissionsStoreNothing) {
    // Replaces one field of a valid submission, so that each case built with it has a single fault
    // and the status can be put down to that fault.
    const auto with = [&](const char* field, const json& value) {
        json j = Submission();
        j[field] = value;
        return j.dump();
    };
    const struct {
        const char* what;
        std::string body;
        // 400 is for a body that is not JSON or has an unacceptable field, 422 for a well-formed
        // one whose level is unknown or whose replay is refused. The markup name fails for its 28
        // characters, not its tags, since the test above stores a shorter one with tags.
        int status;
        const char* error; // its start
    } cases[] = {
        {"malformed JSON", "{\"level\":", 400, "the body is not JSON"},
        {"a wrong type", with("score", "12"), 400, "\"score\""},
        {"HTML too long for a name", with("player", "<img src=x onerror=alert(1)>"), 400, "\"player\""},
        {"an unknown level", with("level", {{"hash", "0000000000000000"}}), 422, "unknown level"},
        {"a malformed replay", with("replay", "yulerunner replay 1\nseed x\n"), 422, "malformed replay: replay:2:"},
        {"a replay too long", with("replay", "yulerunner replay 1\nseed 1\nend 100001\n"), 422, "too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TApiResponse r = Post(c.body);
        EXPECT_EQ(r.Status, c.status);
        // Compares only as many characters as the case gives, so the rest of the message may
        // change. For the malformed replay the prefix reaches to "replay:2:", the line holding
        // "seed x".
        const std::string error = json::parse(r.Body).at("error").get<std::string>();
        EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << error;
    }
    // Checked once after all the cases: a single stored run or a single wake-up among them would
    // show here.
    EXPECT_EQ(Stored(), 0);
    EXPECT_EQ(submitted_, 0);
}

TEST_F(ServerApi, LevelsAndBoards) {
    const std::string hash = levels_.All().at(0).Hash;
    for (const auto& [player, score] : std::vector<std::pair<std::string, std::int64_t>>{
             {"first", 500}, {"best", 900}, {"second", 500}, {"\"quoted\"\\", 100}}) {
        const json r = json::parse(Post(Submission(player, score).dump()).Body);
        store_->MarkVerified(r.at("id").get<std::int64_t>(), score, 2, 700, 1'799'056'801'000);
    }
    (void)Post(Submission("pending", 10'000).dump());

    const json levels = json::parse(Get("/api/v1/levels").Body).at("levels");
    // Must stop the test on a mismatch, because the loop indexes both lists with the same i.
    ASSERT_EQ(levels.size(), levels_.All().size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(levels[i].at("name"), levels_.All()[i].Name);
        EXPECT_EQ(levels[i].at("hash"), levels_.All()[i].Hash);
        EXPECT_EQ(levels[i].at("description"), levels_.All()[i].Description);
        // The four verified runs count and the pending one does not. Its claim of 10,000 would
        // also put it at the head of the board below if it were listed.
        EXPECT_EQ(levels[i].at("runs"), i == 0 ? 4 : 0);
    }

    const json board = json::parse(Get("/api/v1/levels/" + hash + "/scores").Body);
    EXPECT_EQ(board.at("level").at("hash"), hash);
    std::vector<std::string> players;
    for (const json& row : board.at("scores")) players.push_back(row.at("player"));
    // The two runs with 500 share the same submission and verification times, so time cannot
    // separate them: the one that was added first must come first. The last name checks that
    // quotes and a backslash survive the JSON.
    EXPECT_EQ(players, (std::vector<std::string>{"best", "first", "second", "\"quoted\"\\"}));
    const json top = board.at("scores").at(0);
    EXPECT_EQ(top.at("rank"), 1);
    EXPECT_EQ(top.at("score"), 900);
    EXPECT_EQ(top.at("presents"), 2);
    EXPECT_EQ(top.at("ticks"), 700);
    EXPECT_EQ(top.at("submitted"), "2027-01-04T10:00:00Z");
    // Three runs stand above it, so this is 4 whether or not the tied runs share a rank.
    EXPECT_EQ(board.at("scores").at(3).at("rank"), 4);

    EXPECT_EQ(json::parse(Get("/api/v1/levels/" + hash + "/scores", {{"limit", "2"}}).Body).at("scores").size(), 2U);
    // The limit may be left out, as above, but one that is given must be a whole number from 1 to
    // 100. Trailing characters and an empty value are refused rather than read as 2 or as the
    // default.
    for (const char* limit : {"0", "101", "-1", "abc", "2x", ""})
        EXPECT_EQ(Get("/api/v1/levels/" + hash + "/scores", {{"limit", limit}}).Status, 400) << limit;
    EXPECT_EQ(Get("/api/v1/levels/" + hash + "/scores", {{"limit", "100"}}).Status, 200);
    EXPECT_EQ(Get("/api/v1/levels/0000000000000000/scores").Status, 404);
}

TEST_F(ServerApi, PathsAndMethods) {
    const struct {
        const char* method;
        const char* path;
        // A path that does not exist gives 404, a known path with the wrong method 405. The store
        // is empty, so the valid id 1 gets the same 404 as ids that are malformed or, like the
        // 23-digit one, too large for 64 bits.
        int status;
    } cases[] = {
        {"GET", "/api/v1/levels", 200},
        {"GET", "/api/v1/levels/", 200},
        {"HEAD", "/api/v1/levels", 200},
        {"GET", "/api/v1/nothing", 404},
        {"GET", "/api/v2/levels", 404},
        {"GET", "/api/v1/runs/1", 404},
        {"GET", "/api/v1/runs/0", 404},
        {"GET", "/api/v1/runs/-1", 404},
        {"GET", "/api/v1/runs/1e3", 404},
        {"GET", "/api/v1/runs/99999999999999999999999", 404},
        {"GET", "/api/v1/runs/1/replay/more", 404},
        {"GET", "/api/v1/levels/x/y", 404},
        {"GET", "/api/v1/runs", 405},
        {"POST", "/api/v1/levels", 405},
        {"DELETE", "/api/v1/runs/1", 405},
        {"PUT", "/api/v1/runs", 405},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        const TApiResponse r = api_.Handle(TApiRequest{.Method = c.method, .Path = c.path, .Address = "10.0.0.1"});
        EXPECT_EQ(r.Status, c.status);
        EXPECT_EQ(r.ContentType, "application/json");
        // Parsed for every case, so even HEAD must come back from Handle with a JSON body.
        const json body = json::parse(r.Body);
        if (c.status != 200) {
            EXPECT_TRUE(body.at("error").is_string());
        }
        EXPECT_EQ(r.Allow.empty(), c.status != 405) << "a 405, and only a 405, says what the path takes";
    }
}

class ServerApiSlow : public ServerApi {
protected:
    // Two submissions a minute and three reads a second, low enough for a handful of calls to run
    // into both limits.
    ServerApiSlow() : ServerApi(2, 3) {}
};

TEST_F(ServerApiSlow, PastItsRateAnAddressIsToldWhenToComeBack) {
    EXPECT_EQ(Post(Submission().dump()).Status, 202);
    EXPECT_EQ(Post("not even JSON").Status, 400) << "a refused run still spends";
    const TApiResponse slow = Post(Submission().dump());
    EXPECT_EQ(slow.Status, 429);
    ASSERT_TRUE(slow.RetryAfter);
    // At two a minute a new submission is allowed every 30 seconds, so the wait is at most 30.
    // Zero would tell the client to try again at once.
    EXPECT_GE(*slow.RetryAfter, 1);
    EXPECT_LE(*slow.RetryAfter, 30);
    EXPECT_TRUE(json::parse(slow.Body).at("error").is_string());
    // Only the first post was stored: the second was refused for its body and the third for its
    // rate.
    EXPECT_EQ(Stored(), 1);
    // Reads have their own bucket (burst: twice the rate).
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Get("/api/v1/levels").Status, 200) << i;
    // Three a second with a burst of twice that allows 6 reads, so the seventh is the first one
    // refused.
    EXPECT_EQ(Get("/api/v1/levels").Status, 429);
    // Another address is another bucket.
    EXPECT_EQ(api_.Handle(TApiRequest{.Method = "GET", .Path = "/api/v1/levels", .Address = "10.0.0.2"}).Status, 200);
}

// A store whose database has gone away, with a message full of things a client must not see.
class TBrokenStore final : public IStore {
public:
    // Being noreturn, it lets the overrides that return a value consist of this call alone.
    [[noreturn]] static void Fail() { throw EStoreError("SQLITE_IOERR at /srv/secret/board.db user=admin"); }
    std::int64_t AddRun(const TNewRun&) override { Fail(); }
    std::optional<TRun> GetRun(std::int64_t) override { Fail(); }
    std::optional<std::string> GetReplay(std::int64_t) override { Fail(); }
    std::optional<TClaim> ClaimNext(std::int64_t, std::int64_t) override { Fail(); }
    void MarkVerified(std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t) override { Fail(); }
    void MarkRejected(std::int64_t, std::string_view, std::int64_t) override { Fail(); }
    std::vector<TBoardRow> Board(std::string_view, std::int32_t) override { Fail(); }
    std::int64_t BoardSize(std::string_view) override { Fail(); }
    std::int64_t PendingCount() override { Fail(); }
};

TEST(ServerApiBroken, TheDatabasesTroubleIsA503ThatTellsNothingOfIt) {
    TBrokenStore store;
    const TServedLevels levels(kData);
    // The default rates have to leave room for one submission and three reads from address "a";
    // otherwise a 429 would take the place of the 503.
    TApi api(store, levels, TApiSettings{});
    // Valid in every field, with a known hash, so that the request gets as far as the store and is
    // not turned away earlier with a 400 or 422.
    const json submission{
        {"level", {{"hash", levels.All().at(0).Hash}}}, {"player", "Holly"}, {"score", 0}, {"replay", kReplay}};
    for (const TApiRequest& request :
         {TApiRequest{.Method = "POST", .Path = "/api/v1/runs", .Body = submission.dump(), .Address = "a"},
          TApiRequest{.Method = "GET", .Path = "/api/v1/runs/1", .Address = "a"},
          TApiRequest{.Method = "GET", .Path = "/api/v1/levels", .Address = "a"},
          TApiRequest{
              .Method = "GET", .Path = "/api/v1/levels/" + levels.All().at(0).Hash + "/scores", .Address = "a"}}) {
        SCOPED_TRACE(request.Path);
        const TApiResponse r = api.Handle(request);
        EXPECT_EQ(r.Status, 503);
        EXPECT_TRUE(json::parse(r.Body).at("error").is_string());
        // Each of these is a piece of the message Fail throws, so finding one in the body means
        // that the exception's text was passed on.
        for (const char* secret : {"SQLITE", "secret", "admin", "board.db"})
            EXPECT_EQ(r.Body.find(secret), std::string::npos) << r.Body;
    }
}

} // namespace
} // namespace yr::server
