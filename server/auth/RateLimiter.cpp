/*
 * Grants or refuses events from per-key token buckets. No timer refills them: Allow works out what
 * a bucket gained since its last call, then tries to take one token, all under the shard's lock.
 */
#include "server/auth/RateLimiter.hpp"

#include <algorithm>

namespace atl::server {

RateLimiter::RateLimiter(double callsPerSecond, Clock clock)
    : RateLimiter(callsPerSecond, callsPerSecond, std::move(clock)) {}

RateLimiter::RateLimiter(double callsPerSecond, double burst, Clock clock)
    : rate_(std::max(0.0, callsPerSecond)), burst_(std::max(1.0, burst)), clock_(std::move(clock)) {
    if (!clock_) clock_ = [] { return std::chrono::steady_clock::now(); };
}

bool RateLimiter::Allow(std::string_view key) {
    if (rate_ <= 0) return true;
    const auto now = clock_();
    Shard& shard = shards_[std::hash<std::string_view>{}(key) % kShards];
    std::lock_guard lock(shard.mutex);
    // Now and then forget keys whose bucket is full again: they would be
    // made anew, full, on their next event, so nothing changes for them.
    if (++shard.sinceSweep >= 4096) {
        shard.sinceSweep = 0;
        std::erase_if(shard.buckets, [&](const auto& entry) {
            return std::chrono::duration<double>(now - entry.second.last).count() * rate_ + entry.second.tokens >= burst_;
        });
    }
    auto [it, made] = shard.buckets.try_emplace(std::string(key));
    Bucket& bucket = it->second;
    if (made) {
        bucket.tokens = burst_;
    } else {
        // The clock is read before the lock, so another thread may have stored a later time; the
        // clamp keeps that from taking tokens away.
        const double elapsed = std::max(0.0, std::chrono::duration<double>(now - bucket.last).count());
        // At rate 2 and burst 5, an empty bucket holds 3 tokens after 1.5 seconds and stays at 5
        // from 2.5 seconds on.
        bucket.tokens = std::min(burst_, bucket.tokens + elapsed * rate_);
    }
    bucket.last = now;
    // A refused call spends nothing, and its refill is already stored, so frequent retries do not
    // delay the next grant.
    if (bucket.tokens < 1.0) return false;
    bucket.tokens -= 1.0;
    return true;
}

} // namespace atl::server
