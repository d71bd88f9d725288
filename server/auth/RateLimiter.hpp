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

/// A per-user limit on calls per second: a token bucket per user that holds
/// at most one second of calls and refills continuously. Thread-safe; the
/// users are spread over shards so concurrent callers rarely share a lock.
class RateLimiter {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    /// `callsPerSecond` 0 turns the limit off. `clock` defaults to the steady clock.
    explicit RateLimiter(double callsPerSecond, Clock clock = {});

    /// True when `user` may make one more call now (and counts it).
    [[nodiscard]] bool Allow(std::string_view user);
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
