/*
 * Buckets refill lazily: no timer runs, and Take works out an address's balance from the time
 * since it was last seen. MakeRoom is entered from Take with the mutex already held, so it must
 * not lock again.
 */
#include "server/RateLimit.h"

#include <algorithm>
#include <cmath>

namespace yr::server {

// The floor of one token lets a full bucket pay for a request, and the floor of one address means
// MakeRoom has an entry to erase.
TRateLimiter::TRateLimiter(double perSecond, double burst, std::size_t maxAddresses)
    : perSecond_(perSecond), burst_(std::max(1.0, burst)), maxAddresses_(std::max<std::size_t>(1, maxAddresses)) {}

double TRateLimiter::Refilled(const TBucket& bucket, TClock::time_point now) const {
    // Callers may pass times out of order, so a negative interval counts as zero.
    const double elapsed = std::chrono::duration<double>(now - bucket.Seen).count();
    return std::min(burst_, bucket.Tokens + std::max(0.0, elapsed) * perSecond_);
}

void TRateLimiter::MakeRoom(TClock::time_point now) {
    std::erase_if(buckets_, [&](const auto& entry) { return Refilled(entry.second, now) >= burst_; });
    if (buckets_.size() < maxAddresses_) return;
    // Every tracked address is still spending: the one quiet for longest goes, which at worst
    // hands it a fresh bucket early.
    const auto oldest = std::min_element(buckets_.begin(), buckets_.end(),
                                         [](const auto& a, const auto& b) { return a.second.Seen < b.second.Seen; });
    buckets_.erase(oldest);
}

std::optional<std::int64_t> TRateLimiter::Take(const std::string& address, TClock::time_point now) {
    const std::lock_guard lock(mutex_);
    auto it = buckets_.find(address);
    if (it == buckets_.end()) {
        if (buckets_.size() >= maxAddresses_) MakeRoom(now);
        it = buckets_.emplace(address, TBucket{.Tokens = burst_, .Seen = now}).first;
    }
    TBucket& bucket = it->second;
    bucket.Tokens = Refilled(bucket, now);
    bucket.Seen = now;
    if (bucket.Tokens >= 1.0) {
        bucket.Tokens -= 1.0;
        return std::nullopt;
    }
    if (perSecond_ <= 0) return std::int64_t{3600};
    // With 0.25 tokens at 0.5 a second the wait is 0.75 / 0.5 = 1.5, rounded up to 2 so that a
    // client does not return too early.
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil((1.0 - bucket.Tokens) / perSecond_)));
}

std::size_t TRateLimiter::Tracked() const {
    const std::lock_guard lock(mutex_);
    return buckets_.size();
}

} // namespace yr::server
