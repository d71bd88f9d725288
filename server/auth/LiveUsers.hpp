#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace atl::server {

/// Users the store said were live, remembered for a short while so that the
/// check of a call's user does not read the store on every call.
///
/// Contract:
/// - `Known` is true only for a user remembered less than `recheck` ago.
/// - A caller takes `Epoch()` before it asks the store and gives it to
///   `Remember`; a `Forget` of any user after that epoch drops the memory, so
///   an answer read before a deletion is never remembered after it.
/// - A deletion in this process calls `Forget` once its change is in the
///   store: from then on the user is asked of the store again at once. A
///   change made by another process on the same store is seen within `recheck`.
/// - `recheck` 0 remembers nothing. Thread-safe; users are spread over shards.
class LiveUsers {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    /// `clock` defaults to the steady clock.
    explicit LiveUsers(std::chrono::milliseconds recheck, Clock clock = {});

    [[nodiscard]] bool Known(std::string_view user);
    [[nodiscard]] std::uint64_t Epoch() const { return epoch_.load(std::memory_order_acquire); }
    void Remember(std::string_view user, std::uint64_t epoch);
    void Forget(std::string_view user);

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, std::chrono::steady_clock::time_point, Hash, std::equal_to<>> users;
        std::uint32_t sinceSweep = 0;
    };
    static constexpr std::size_t kShards = 16;

    Shard& ShardOf(std::string_view user) { return shards_[Hash{}(user) % kShards]; }

    std::chrono::milliseconds recheck_;
    Clock clock_;
    std::atomic<std::uint64_t> epoch_{0};
    std::array<Shard, kShards> shards_;
};

} // namespace atl::server
