// The store's contract against PostgreSQL, plus what only the PostgreSQL store has: its
// connections breaking, several stores (as several servers) sharing one database, and URLs
// that never show their password. Run by tests/server/pg_cluster.py, which sets YR_PG_TEST_URL
// to a database of a temporary cluster; ctest fails the run if it was skipped.
#include "server/PgStore.h"
#include "server/PgUrl.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace yr::server {
namespace {

const char* TestUrl() { return std::getenv("YR_PG_TEST_URL"); }

// A side connection of the test's own, for what the store must not be able to do itself.
class TAdmin {
public:
    explicit TAdmin(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
        if (PQstatus(conn_.get()) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(conn_.get()));
    }
    // Runs fixed SQL (no input in it) and returns the first value, if any.
    std::string Exec(const std::string& sql) {
        const std::unique_ptr<PGresult, TClear> r(PQexec(conn_.get(), sql.c_str()));
        const auto status = PQresultStatus(r.get());
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            throw std::runtime_error(sql + ": " + PQresultErrorMessage(r.get()));
        }
        return PQntuples(r.get()) > 0 ? PQgetvalue(r.get(), 0, 0) : "";
    }

private:
    struct TFinish {
        void operator()(PGconn* c) const { PQfinish(c); }
    };
    struct TClear {
        void operator()(PGresult* r) const { PQclear(r); }
    };
    std::unique_ptr<PGconn, TFinish> conn_;
};

TNewRun NewRun(std::string hash, std::string player, std::int64_t claimed, std::int64_t at) {
    return TNewRun{.LevelName = "Nest",
                   .LevelHash = std::move(hash),
                   .Player = std::move(player),
                   .ClaimedScore = claimed,
                   .Replay = "yulerunner replay 1\nseed 42\nend 812\n",
                   .Address = "127.0.0.1",
                   .SubmittedAt = at};
}

class PgStore : public ::testing::Test {
protected:
    void SetUp() override {
        if (TestUrl() == nullptr) GTEST_SKIP() << "YR_PG_TEST_URL is not set (tests/server/pg_cluster.py sets it)";
        url_ = TestUrl();
        admin_ = std::make_unique<TAdmin>(url_);
        admin_->Exec("DROP TABLE IF EXISTS runs");
        store_ = OpenPgStore(url_);
    }

    std::string url_;
    std::unique_ptr<TAdmin> admin_;
    std::unique_ptr<IStore> store_;
};

TEST_F(PgStore, KeepsEveryFieldOfARunAsGiven) {
    // Text that would break a statement built from strings, and text that is not ASCII.
    const std::vector<std::string> players{"Holly", "Robert'); DROP TABLE runs;--", "<b>&amp;</b>", "Åsa ❄ \"q\"",
                                           "$1 \\x00"};
    std::vector<std::int64_t> ids;
    for (std::size_t i = 0; i < players.size(); ++i) {
        auto run = NewRun("0123456789abcdef", players[i], 1500 + static_cast<std::int64_t>(i), 1000 + static_cast<std::int64_t>(i));
        run.Replay = "yulerunner replay 1\nseed " + std::to_string(i) + "\n\t'quoted' \\ \nend 9\n";
        ids.push_back(store_->AddRun(run));
    }
    ASSERT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    EXPECT_EQ(std::set<std::int64_t>(ids.begin(), ids.end()).size(), ids.size());
    for (std::size_t i = 0; i < players.size(); ++i) {
        const auto got = store_->GetRun(ids[i]);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->Id, ids[i]);
        EXPECT_EQ(got->State, TRunState::Pending);
        EXPECT_EQ(got->LevelName, "Nest");
        EXPECT_EQ(got->LevelHash, "0123456789abcdef");
        EXPECT_EQ(got->Player, players[i]);
        EXPECT_EQ(got->ClaimedScore, 1500 + static_cast<std::int64_t>(i));
        EXPECT_EQ(got->SubmittedAt, 1000 + static_cast<std::int64_t>(i));
        EXPECT_FALSE(got->Score || got->Presents || got->Ticks || got->FinishedAt);
        EXPECT_EQ(got->Reason, "");
        EXPECT_EQ(store_->GetReplay(ids[i]), "yulerunner replay 1\nseed " + std::to_string(i) + "\n\t'quoted' \\ \nend 9\n");
    }
    EXPECT_EQ(admin_->Exec("SELECT count(*) FROM runs"), std::to_string(players.size()));
    EXPECT_EQ(store_->GetRun(ids.back() + 1000), std::nullopt);
    EXPECT_EQ(store_->GetReplay(-1), std::nullopt);
    EXPECT_EQ(store_->PendingCount(), static_cast<std::int64_t>(players.size()));
}

// What PostgreSQL's text cannot hold is refused with an error, never stored cut short, and the
// store goes on working.
TEST_F(PgStore, RefusesTextItCannotKeepAndCarriesOn) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"zero byte in the replay", std::string("yulerunner replay 1\0seed 1\n", 27)},
        {"invalid UTF-8 in the replay", "yulerunner replay 1\n\xff\xfe\n"},
    };
    for (const auto& [what, replay] : cases) {
        auto run = NewRun("0123456789abcdef", "A", 1, 1);
        run.Replay = replay;
        EXPECT_THROW((void)store_->AddRun(run), EStoreError) << what;
    }
    auto zeroName = NewRun("0123456789abcdef", std::string("A\0B", 3), 1, 1);
    EXPECT_THROW((void)store_->AddRun(zeroName), EStoreError);
    EXPECT_EQ(admin_->Exec("SELECT count(*) FROM runs"), "0");
    const auto id = store_->AddRun(NewRun("0123456789abcdef", "A", 1, 1));
    EXPECT_EQ(store_->GetRun(id)->Player, "A");
}

TEST_F(PgStore, ClaimsTheOldestFreeRunAndTakesItAgainOnlyAfterItsLease) {
    EXPECT_EQ(store_->ClaimNext(10'000, 1'000), std::nullopt);
    const auto first = store_->AddRun(NewRun("aaaaaaaaaaaaaaaa", "A", 10, 1));
    const auto second = store_->AddRun(NewRun("bbbbbbbbbbbbbbbb", "B", 20, 2));

    const auto a = store_->ClaimNext(10'000, 1'000);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Id, first);
    EXPECT_EQ(a->LevelHash, "aaaaaaaaaaaaaaaa");
    EXPECT_EQ(a->ClaimedScore, 10);
    EXPECT_EQ(a->Replay, "yulerunner replay 1\nseed 42\nend 812\n");
    EXPECT_EQ(a->Attempts, 1);
    const auto b = store_->ClaimNext(10'000, 1'000);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Id, second);
    // Both leased until 11,000: nothing to take before then, not even at the last moment.
    EXPECT_EQ(store_->ClaimNext(10'999, 1'000), std::nullopt);
    EXPECT_EQ(store_->ClaimNext(11'000, 1'000), std::nullopt);
    // Past the lease the oldest comes back, counted as its second attempt.
    store_->MarkVerified(second, 20, 1, 300, 10'500);
    const auto again = store_->ClaimNext(11'001, 1'000);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Id, first);
    EXPECT_EQ(again->Attempts, 2);
    EXPECT_EQ(store_->PendingCount(), 1);
    // A finished run is never claimed, lease or not.
    store_->MarkRejected(first, "no game over", 11'500);
    EXPECT_EQ(store_->ClaimNext(50'000, 1'000), std::nullopt);
    EXPECT_EQ(store_->PendingCount(), 0);
}

TEST_F(PgStore, FinishesARunOnceAndOnlyOnce) {
    const auto verified = store_->AddRun(NewRun("aaaaaaaaaaaaaaaa", "A", 10, 1));
    const auto rejected = store_->AddRun(NewRun("aaaaaaaaaaaaaaaa", "B", 10, 2));
    store_->MarkVerified(verified, 10, 2, 400, 5'000);
    store_->MarkRejected(rejected, "the score differs", 6'000);
    // A second verifier, whose lease ran out, finishes them the other way round: no effect.
    store_->MarkRejected(verified, "no game over", 7'000);
    store_->MarkVerified(rejected, 99, 9, 999, 8'000);

    const auto v = store_->GetRun(verified);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->State, TRunState::Verified);
    EXPECT_EQ(v->Score, 10);
    EXPECT_EQ(v->Presents, 2);
    EXPECT_EQ(v->Ticks, 400);
    EXPECT_EQ(v->FinishedAt, 5'000);
    EXPECT_EQ(v->Reason, "");
    const auto r = store_->GetRun(rejected);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->State, TRunState::Rejected);
    EXPECT_EQ(r->Reason, "the score differs");
    EXPECT_EQ(r->FinishedAt, 6'000);
    EXPECT_FALSE(r->Score || r->Presents || r->Ticks);
    EXPECT_EQ(store_->PendingCount(), 0);
    // Finishing a run that does not exist changes nothing and is no error.
    EXPECT_NO_THROW(store_->MarkVerified(verified + 100, 1, 1, 1, 1));
}

TEST_F(PgStore, ListsOnlyALevelsVerifiedRunsBestFirst) {
    const std::string level = "1111111111111111";
    struct TCase {
        std::string Player;
        std::int64_t Score;
        std::int64_t At;
        bool Verify;
        std::string Hash;
    };
    // Added in this order, so ids (and times) grow down the list.
    const std::vector<TCase> cases{
        {"low", 100, 1, true, level},        {"tie-early", 900, 2, true, level}, {"best", 2000, 3, true, level},
        {"refused", 5000, 4, false, level},  {"tie-late", 900, 5, true, level},  {"elsewhere", 9000, 6, true, "2222222222222222"},
        {"waiting", 7000, 7, false, level},
    };
    std::map<std::string, std::int64_t> ids;
    for (const auto& c : cases) {
        const auto id = store_->AddRun(NewRun(c.Hash, c.Player, c.Score, c.At));
        ids[c.Player] = id;
        if (c.Verify) store_->MarkVerified(id, c.Score, c.Score / 100, c.Score * 2, 100);
        else if (c.Player == "refused") store_->MarkRejected(id, "the score differs", 100);
    }
    const auto board = store_->Board(level, 10);
    std::vector<std::string> order;
    for (const auto& row : board) order.push_back(row.Player);
    EXPECT_EQ(order, (std::vector<std::string>{"best", "tie-early", "tie-late", "low"}));
    ASSERT_EQ(board.size(), 4U);
    EXPECT_EQ(board[0].Run, ids["best"]);
    EXPECT_EQ(board[0].Score, 2000);
    EXPECT_EQ(board[0].Presents, 20);
    EXPECT_EQ(board[0].Ticks, 4000);
    EXPECT_EQ(board[0].SubmittedAt, 3);
    EXPECT_EQ(store_->Board(level, 2).size(), 2U);
    EXPECT_EQ(store_->Board(level, 2)[1].Player, "tie-early");
    EXPECT_TRUE(store_->Board(level, 0).empty());
    EXPECT_TRUE(store_->Board("ffffffffffffffff", 10).empty());
    EXPECT_EQ(store_->BoardSize(level), 4);
    EXPECT_EQ(store_->BoardSize("2222222222222222"), 1);
    EXPECT_EQ(store_->BoardSize("ffffffffffffffff"), 0);
}

// Claimers in threads of one store and in two stores (two servers sharing the database), all at
// once: every run is handed out exactly once, and every run ends up finished.
TEST_F(PgStore, ClaimersTogetherNeverGetTheSameRun) {
    constexpr int kRuns = 300;
    for (int i = 0; i < kRuns; ++i) (void)store_->AddRun(NewRun("aaaaaaaaaaaaaaaa", "P" + std::to_string(i), i, i));
    const auto other = OpenPgStore(url_);
    std::mutex mutex;
    std::map<std::int64_t, int> claimed;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        IStore& store = t % 2 == 0 ? *store_ : *other;
        threads.emplace_back([&store, &mutex, &claimed] {
            // Bounded: more tries than runs, and each try either claims or finds none left.
            for (int tries = 0; tries < kRuns * 2; ++tries) {
                const auto claim = store.ClaimNext(1'000, 60'000);
                if (!claim) return;
                {
                    const std::lock_guard lock(mutex);
                    ++claimed[claim->Id];
                }
                store.MarkVerified(claim->Id, claim->ClaimedScore, 0, 1, 2'000);
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(claimed.size(), static_cast<std::size_t>(kRuns));
    for (const auto& [id, times] : claimed) EXPECT_EQ(times, 1) << "run " << id;
    EXPECT_EQ(store_->PendingCount(), 0);
    EXPECT_EQ(store_->BoardSize("aaaaaaaaaaaaaaaa"), kRuns);
}

// Stores opening a database with no table yet, all at once, as servers started together do.
TEST_F(PgStore, SeveralStoresCreateTheSchemaTogether) {
    admin_->Exec("DROP TABLE IF EXISTS runs");
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    std::vector<std::unique_ptr<IStore>> stores(6);
    for (auto& slot : stores) {
        threads.emplace_back([&] {
            try {
                slot = OpenPgStore(url_);
            } catch (const EStoreError& e) {
                ADD_FAILURE() << e.what();
                ++failures;
            }
        });
    }
    for (auto& t : threads) t.join();
    ASSERT_EQ(failures, 0);
    const auto id = stores[0]->AddRun(NewRun("aaaaaaaaaaaaaaaa", "A", 1, 1));
    EXPECT_EQ(stores[5]->GetRun(id)->Player, "A");
    EXPECT_EQ(admin_->Exec("SELECT count(*) FROM pg_indexes WHERE tablename = 'runs' AND indexname IN "
                           "('runs_queue', 'runs_board')"),
              "2");
}

// The database drops every connection of the store (a restart, a failover, an administrator):
// reads and claims carry on through a new connection; an insert whose outcome is unknown is
// an error, never a silent second insert.
TEST_F(PgStore, ConnectsAgainAfterTheDatabaseDropsItsConnections) {
    const auto id = store_->AddRun(NewRun("aaaaaaaaaaaaaaaa", "A", 1, 1));
    const auto dropAll = [&] {
        admin_->Exec("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE datname = current_database() "
                     "AND pid <> pg_backend_pid() AND application_name = 'yulerunner-server'");
    };
    dropAll();
    EXPECT_EQ(store_->GetRun(id)->Player, "A");
    dropAll();
    EXPECT_EQ(store_->ClaimNext(1'000, 1'000)->Id, id);
    dropAll();
    EXPECT_NO_THROW(store_->MarkVerified(id, 1, 0, 1, 2'000));
    EXPECT_EQ(store_->BoardSize("aaaaaaaaaaaaaaaa"), 1);

    dropAll();
    bool added = false;
    try {
        (void)store_->AddRun(NewRun("aaaaaaaaaaaaaaaa", "B", 1, 2));
        added = true;
    } catch (const EStoreError& e) {
        EXPECT_NE(std::string(e.what()).find("unknown"), std::string::npos) << e.what();
    }
    // Either way the next insert works, and nothing was stored twice.
    const auto next = store_->AddRun(NewRun("aaaaaaaaaaaaaaaa", "C", 1, 3));
    EXPECT_EQ(store_->GetRun(next)->Player, "C");
    EXPECT_EQ(admin_->Exec("SELECT count(*) FROM runs WHERE player = 'B'"), added ? "1" : "0");
}

TEST_F(PgStore, ReportsAnUnreachableDatabaseWithoutItsPassword) {
    // A port from the test cluster's own range that nothing listens on: the cluster's port + 1
    // could be in use, so ask the kernel for one and let it go.
    const std::vector<std::string> urls{
        "postgresql://yr:S3cretPw@127.0.0.1:1/yr_test?connect_timeout=2",
        "postgres://yr@127.0.0.1:1/yr_test?password=S3cretPw&connect_timeout=2",
        "postgresql://yr:S3cretPw@127.0.0.1:notaport/yr_test",
    };
    for (const auto& url : urls) {
        try {
            (void)OpenPgStore(url);
            ADD_FAILURE() << "opened " << url;
        } catch (const EStoreError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.find("S3cretPw"), std::string::npos) << message;
            EXPECT_NE(message.find("127.0.0.1"), std::string::npos) << message;
        }
    }
    EXPECT_THROW((void)OpenPgStore("host=127.0.0.1 password=S3cretPw"), EStoreError);
}

TEST(PgUrl, RemovesEveryPasswordBeforeItIsShown) {
    struct TCase {
        std::string Url;
        std::string Shown;
    };
    const std::vector<TCase> cases{
        {"postgresql://host/db", "postgresql://host/db"},
        {"postgresql://user@host:5433/db", "postgresql://host:5433/db"},
        {"postgresql://user:secret@host/db", "postgresql://host/db"},
        {"POSTGRES://user:secret@[::1]:5432/db?sslmode=require", "POSTGRES://[::1]:5432/db?sslmode=require"},
        // Raw '@', '/' and '?' in a password: cut at the last '@', so nothing of it is left.
        {"postgresql://user:se@c/r?et@host/db", "postgresql://host/db"},
        {"postgresql://host/db?password=secret&sslmode=disable", "postgresql://host/db?password=***&sslmode=disable"},
        {"postgresql://host/db?sslmode=disable&PASSWORD=secret", "postgresql://host/db?sslmode=disable&PASSWORD=***"},
        {"postgresql://host/db?passwordx=1", "postgresql://host/db?passwordx=1"},
        {"postgresql://", "postgresql://"},
        {"host=db password=secret", "(not a postgresql:// URL)"},
        {"/var/lib/yr/runs.db", "(not a postgresql:// URL)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RedactPgUrl(c.Url), c.Shown) << c.Url;
        EXPECT_EQ(RedactPgUrl(c.Url).find("secret"), std::string::npos) << c.Url;
    }
    EXPECT_TRUE(IsPgUrl("postgres://h/d"));
    EXPECT_TRUE(IsPgUrl("PostgreSQL://h/d"));
    EXPECT_FALSE(IsPgUrl("postgresql:/h/d"));
    EXPECT_FALSE(IsPgUrl("runs.db"));
}

TEST(PgUrl, ScrubsThePasswordAsWrittenAndDecodedFromMessages) {
    const auto secrets = PgUrlSecrets("postgresql://u:p%40ss@host/db?password=two");
    EXPECT_EQ(secrets, (std::vector<std::string>{"p%40ss", "p@ss", "two"}));
    EXPECT_EQ(Scrub("bad p@ss and p%40ss, then two", secrets), "bad *** and ***, then ***");
    EXPECT_TRUE(PgUrlSecrets("postgresql://u@host/db").empty());
    EXPECT_EQ(Scrub("nothing to hide", {}), "nothing to hide");
}

} // namespace
} // namespace yr::server
