// The store's contract, on SQLite: what AddRun commits comes back, the queue hands each run to
// one claimer at a time and again once its lease has run out, a finished run stays finished, and
// boards are in rank order.
#include "ServerTestSupport.h"
#include "server/SqliteStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

namespace yr::server {
namespace {

using test::NewRun;
using test::TScratch;

TEST(ServerSqliteStore, ARunComesBackAsItWasAddedAndStaysAcrossReopening) {
    TScratch scratch;
    const std::string file = scratch.File("board.db");
    std::int64_t id = 0;
    {
        const auto store = OpenSqliteStore(file);
        TNewRun run = NewRun("<b>&amp;</b> \xc3\xa9", 1500);
        run.Replay = std::string("yulerunner replay 1\nseed 7\n1 keys up\nend 40\n");
        id = store->AddRun(run);
        EXPECT_GE(id, 1);
        EXPECT_GT(store->AddRun(NewRun("second", 1)), id) << "ids grow";
    }
    const auto store = OpenSqliteStore(file);
    const std::optional<TRun> run = store->GetRun(id);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->State, TRunState::Pending);
    EXPECT_EQ(run->Player, "<b>&amp;</b> \xc3\xa9");
    EXPECT_EQ(run->LevelName, "Nest");
    EXPECT_EQ(run->LevelHash, "0123456789abcdef");
    EXPECT_EQ(run->ClaimedScore, 1500);
    EXPECT_EQ(run->SubmittedAt, 1'000);
    EXPECT_FALSE(run->Score);
    EXPECT_FALSE(run->FinishedAt);
    EXPECT_EQ(store->GetReplay(id), "yulerunner replay 1\nseed 7\n1 keys up\nend 40\n");
    EXPECT_EQ(store->PendingCount(), 2);
    EXPECT_FALSE(store->GetRun(id + 100));
    EXPECT_FALSE(store->GetReplay(id + 100));
}

TEST(ServerSqliteStore, ClaimsTakeTheOldestFreeRunAndLeasesRunOut) {
    TScratch scratch;
    const auto store = OpenSqliteStore(scratch.File("board.db"));
    EXPECT_FALSE(store->ClaimNext(10'000, 1'000)) << "an empty queue";
    const std::int64_t first = store->AddRun(NewRun("a", 1));
    const std::int64_t second = store->AddRun(NewRun("b", 2));

    const std::optional<TClaim> a = store->ClaimNext(10'000, 1'000);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Id, first);
    EXPECT_EQ(a->ClaimedScore, 1);
    EXPECT_EQ(a->Attempts, 1);
    EXPECT_EQ(a->Replay, NewRun("a", 1).Replay);
    const std::optional<TClaim> b = store->ClaimNext(10'500, 1'000);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Id, second) << "the first is leased";
    EXPECT_FALSE(store->ClaimNext(10'999, 1'000)) << "both leases hold";

    // The first claimer died: its lease holds to 11'000 itself and the run is claimed again after.
    EXPECT_FALSE(store->ClaimNext(11'000, 1'000)) << "a lease holds to its last millisecond";
    const std::optional<TClaim> again = store->ClaimNext(11'001, 1'000);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Id, first);
    EXPECT_EQ(again->Attempts, 2);
    EXPECT_EQ(store->GetRun(first)->State, TRunState::Pending) << "a claim is not a verdict";
}

TEST(ServerSqliteStore, AFinishedRunIsFinishedOnceAndLeavesTheQueue) {
    TScratch scratch;
    const auto store = OpenSqliteStore(scratch.File("board.db"));
    const std::int64_t id = store->AddRun(NewRun("a", 1500));
    const std::int64_t other = store->AddRun(NewRun("b", 10));
    ASSERT_EQ(store->ClaimNext(1'000, 100)->Id, id);
    store->MarkVerified(id, 1500, 4, 812, 2'000);
    // A second verifier, whose lease ran out, comes in late with another verdict: it is ignored.
    store->MarkRejected(id, "the score differs: claimed 1500, earned 0", 3'000);
    store->MarkVerified(id, 9, 9, 9, 4'000);
    const TRun run = *store->GetRun(id);
    EXPECT_EQ(run.State, TRunState::Verified);
    EXPECT_EQ(run.Score, 1500);
    EXPECT_EQ(run.Presents, 4);
    EXPECT_EQ(run.Ticks, 812);
    EXPECT_EQ(run.FinishedAt, 2'000);
    EXPECT_EQ(run.Reason, "");

    store->MarkRejected(other, "no game over", 5'000);
    store->MarkVerified(other, 10, 1, 1, 6'000);
    const TRun rejected = *store->GetRun(other);
    EXPECT_EQ(rejected.State, TRunState::Rejected);
    EXPECT_EQ(rejected.Reason, "no game over");
    EXPECT_FALSE(rejected.Score);
    EXPECT_EQ(store->PendingCount(), 0);
    EXPECT_FALSE(store->ClaimNext(1'000'000, 100)) << "finished runs are never claimed";
}

TEST(ServerSqliteStore, BoardsAreBestFirstWithTiesToTheEarlierRun) {
    TScratch scratch;
    const auto store = OpenSqliteStore(scratch.File("board.db"));
    const std::string nest = "0123456789abcdef";
    const std::string other = "fedcba9876543210";
    struct Entry {
        const char* player;
        std::int64_t score;
        const char* level;
        bool verify;
    };
    const Entry entries[] = {{"low", 100, "nest", true},        {"tie-first", 500, "nest", true},
                             {"top", 900, "nest", true},        {"elsewhere", 10'000, "other", true},
                             {"pending", 5'000, "nest", false}, {"tie-second", 500, "nest", true}};
    for (const Entry& e : entries) {
        const std::int64_t id = store->AddRun(NewRun(e.player, e.score, e.level == std::string("nest") ? nest : other));
        if (e.verify) store->MarkVerified(id, e.score, 1, 100, 2'000);
    }
    std::vector<std::string> order;
    for (const TBoardRow& row : store->Board(nest, 10)) order.push_back(row.Player);
    EXPECT_EQ(order, (std::vector<std::string>{"top", "tie-first", "tie-second", "low"}));
    EXPECT_EQ(store->Board(nest, 2).size(), 2U);
    EXPECT_EQ(store->BoardSize(nest), 4);
    EXPECT_EQ(store->BoardSize(other), 1);
    EXPECT_EQ(store->BoardSize("aaaaaaaaaaaaaaaa"), 0);
    EXPECT_TRUE(store->Board("aaaaaaaaaaaaaaaa", 10).empty());
    const TBoardRow top = store->Board(nest, 1).at(0);
    EXPECT_EQ(top.Score, 900);
    EXPECT_EQ(top.Presents, 1);
    EXPECT_EQ(top.Ticks, 100);
    EXPECT_EQ(top.SubmittedAt, 1'000);
}

TEST(ServerSqliteStore, ClaimersInThreadsAndOnTwoConnectionsNeverShareARun) {
    TScratch scratch;
    const std::string file = scratch.File("board.db");
    const auto one = OpenSqliteStore(file);
    const auto two = OpenSqliteStore(file); // as a second server on the same file would
    constexpr int kRuns = 60;
    for (int i = 0; i < kRuns; ++i) (void)one->AddRun(NewRun("p" + std::to_string(i), i));
    std::mutex mutex;
    std::vector<std::int64_t> claimed;
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            IStore& store = t % 2 == 0 ? *one : *two;
            for (int round = 0; round < kRuns; ++round) {
                const std::optional<TClaim> claim = store.ClaimNext(5'000, 60'000);
                if (!claim) return;
                const std::lock_guard lock(mutex);
                claimed.push_back(claim->Id);
            }
        });
    for (std::thread& t : threads) t.join();
    std::sort(claimed.begin(), claimed.end());
    EXPECT_EQ(claimed.size(), static_cast<std::size_t>(kRuns));
    EXPECT_EQ(std::adjacent_find(claimed.begin(), claimed.end()), claimed.end()) << "a run claimed twice";
}

TEST(ServerSqliteStore, FreeingLeasesAtOpeningMakesAKilledServersRunsClaimableAtOnce) {
    TScratch scratch;
    const std::string file = scratch.File("board.db");
    std::int64_t id = 0;
    {
        const auto store = OpenSqliteStore(file);
        id = store->AddRun(NewRun("a", 1));
        ASSERT_TRUE(store->ClaimNext(1'000, 60'000));
    }
    EXPECT_FALSE(OpenSqliteStore(file)->ClaimNext(2'000, 60'000)) << "kept: the lease still holds";
    const auto restarted = OpenSqliteStore(file, true);
    const std::optional<TClaim> claim = restarted->ClaimNext(2'000, 60'000);
    ASSERT_TRUE(claim);
    EXPECT_EQ(claim->Id, id);
}

TEST(ServerSqliteStore, AFileThatCannotBeOpenedSaysWhich) {
    TScratch scratch;
    try {
        (void)OpenSqliteStore(scratch.File("no/such/folder/board.db"));
        FAIL() << "opened";
    } catch (const EStoreError& e) {
        EXPECT_NE(std::string(e.what()).find("board.db"), std::string::npos) << e.what();
    }
}

TEST(ServerOpenStore, PostgresUrlsGoToPostgresAndAnythingElseIsAFile) {
#ifndef YR_HAVE_PG
    for (const char* url : {"postgresql://user:secret@localhost/db", "postgres://localhost/db"}) {
        try {
            (void)OpenStore(url);
            FAIL() << url;
        } catch (const EStoreError& e) {
            EXPECT_STREQ(e.what(), "this server was built without PostgreSQL");
        }
    }
#endif
    TScratch scratch;
    const auto store = OpenStore(scratch.File("postgresql.db"));
    EXPECT_EQ(store->PendingCount(), 0);
}

} // namespace
} // namespace yr::server
