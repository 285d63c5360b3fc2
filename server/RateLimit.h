#pragma once
// Per-address token buckets: each address may spend `burst` requests at once and earns them back
// at `perSecond`. The buckets of addresses that went quiet are dropped (a full bucket is the
// same as none), so a stream of new addresses cannot grow the map without bound.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace yr::server {

class TRateLimiter {
public:
    using TClock = std::chrono::steady_clock;

    TRateLimiter(double perSecond, double burst, std::size_t maxAddresses = 10'000);

    // Spends one token of `address`; none when it had one, else the whole seconds until it has.
    [[nodiscard]] std::optional<std::int64_t> Take(const std::string& address, TClock::time_point now);
    [[nodiscard]] std::size_t Tracked() const;

private:
    struct TBucket {
        double Tokens = 0;
        TClock::time_point Seen{};
    };
    [[nodiscard]] double Refilled(const TBucket& bucket, TClock::time_point now) const;
    void MakeRoom(TClock::time_point now);

    double perSecond_;
    double burst_;
    std::size_t maxAddresses_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, TBucket> buckets_;
};

} // namespace yr::server
