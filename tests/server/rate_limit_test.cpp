// Token buckets per address: a burst at once, then the rate; addresses apart; the map bounded.
#include "server/RateLimit.h"

#include <gtest/gtest.h>

namespace yr::server {
namespace {

using namespace std::chrono_literals;
using TClock = TRateLimiter::TClock;

TEST(ServerRateLimit, ABurstThenTheRateWithTheWaitSaid) {
    TRateLimiter limiter(6.0 / 60.0, 6); // six a minute, six at once
    const TClock::time_point t0{};
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(limiter.Take("a", t0)) << i;
    const std::optional<std::int64_t> wait = limiter.Take("a", t0);
    ASSERT_TRUE(wait);
    EXPECT_EQ(*wait, 10) << "one token comes back every ten seconds";
    EXPECT_TRUE(limiter.Take("a", t0 + 9s)) << "not yet";
    EXPECT_FALSE(limiter.Take("a", t0 + 10s + 1ms));
    EXPECT_TRUE(limiter.Take("a", t0 + 11s));
    // Another address has its own bucket.
    EXPECT_FALSE(limiter.Take("b", t0 + 11s));
    // A long quiet fills the bucket to its burst and no further.
    const TClock::time_point later = t0 + 1h;
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(limiter.Take("a", later)) << i;
    EXPECT_TRUE(limiter.Take("a", later));
}

TEST(ServerRateLimit, RefusedRequestsDoNotDigTheHoleDeeper) {
    TRateLimiter limiter(1, 1);
    const TClock::time_point t0{};
    EXPECT_FALSE(limiter.Take("a", t0));
    for (int i = 0; i < 100; ++i) EXPECT_EQ(limiter.Take("a", t0 + 10ms), 1);
    EXPECT_FALSE(limiter.Take("a", t0 + 1s));
}

TEST(ServerRateLimit, TheMapStaysBoundedAndQuietAddressesGoFirst) {
    const TClock::time_point t0{};
    TRateLimiter flooded(1, 2, 100);
    for (int i = 0; i < 10'000; ++i) (void)flooded.Take("a" + std::to_string(i), t0 + std::chrono::microseconds(i));
    EXPECT_LE(flooded.Tracked(), 100U);

    TRateLimiter limiter(1, 2, 3);
    EXPECT_FALSE(limiter.Take("x", t0));
    EXPECT_FALSE(limiter.Take("x", t0)); // x has spent its burst
    EXPECT_FALSE(limiter.Take("y", t0));
    EXPECT_FALSE(limiter.Take("z", t0 + 1s)); // y is full again by now: as good as untracked
    EXPECT_FALSE(limiter.Take("w", t0 + 1s)); // room is made by dropping y, not x
    EXPECT_EQ(limiter.Tracked(), 3U);
    // x earned one token back in that second and has no more: kept, not handed a fresh burst.
    EXPECT_FALSE(limiter.Take("x", t0 + 1s));
    EXPECT_TRUE(limiter.Take("x", t0 + 1s));
}

} // namespace
} // namespace yr::server
