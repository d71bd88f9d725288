#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace atl::server {

/// A per-key limit on events per second (a key is a user, or a client
/// address): a token bucket per key that holds at most `burst` events and
/// refills continuously. Thread-safe; the keys are spread over shards so
/// concurrent callers rarely share a lock.
class RateLimiter {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    /// `callsPerSecond` 0 turns the limit off; the bucket holds one second of
    /// calls. `clock` defaults to the steady clock.
    explicit RateLimiter(double callsPerSecond, Clock clock = {});
    /// The same with a bucket of `burst` events (at least 1): at most `count`
    /// events per `period`, all of them at once after a quiet spell, is
    /// RateLimiter(count / period, count).
    RateLimiter(double callsPerSecond, double burst, Clock clock);

    /// True when `key` may have one more event now (and counts it).
    [[nodiscard]] bool Allow(std::string_view key);
    [[nodiscard]] double callsPerSecond() const { return rate_; }

private:
    struct Bucket {
        double tokens = 0;
        std::chrono::steady_clock::time_point last{};
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
        std::uint32_t sinceSweep = 0;
    };
    static constexpr std::size_t kShards = 16;

    double rate_;
    double burst_;
    Clock clock_;
    std::array<Shard, kShards> shards_;
};

} // namespace atl::server
