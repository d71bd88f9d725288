/*
 * Maps each remembered user to the time Remember last stored it, and lets Known answer from that
 * time alone. The epoch counter is shared by all shards, while each map and its sweep counter
 * belong to one shard's lock.
 */
#include "server/auth/LiveUsers.hpp"

namespace atl::server {

LiveUsers::LiveUsers(std::chrono::milliseconds recheck, Clock clock) : recheck_(recheck), clock_(std::move(clock)) {
    if (!clock_) clock_ = [] { return std::chrono::steady_clock::now(); };
}

bool LiveUsers::Known(std::string_view user) {
    if (recheck_.count() <= 0) return false;
    const auto now = clock_();
    Shard& shard = ShardOf(user);
    std::lock_guard lock(shard.mutex);
    auto it = shard.users.find(user);
    // The bound is strict: with a recheck of 5000 ms, an entry 4999 ms old still counts and one
    // 5000 ms old does not.
    return it != shard.users.end() && now - it->second < recheck_;
}

void LiveUsers::Remember(std::string_view user, std::uint64_t epoch) {
    if (recheck_.count() <= 0) return;
    const auto now = clock_();
    Shard& shard = ShardOf(user);
    std::lock_guard lock(shard.mutex);
    // Checked under the shard's lock, which Forget takes after moving the
    // epoch: either this runs first and Forget erases it, or it sees the move.
    if (epoch_.load(std::memory_order_acquire) != epoch) return;
    // Known leaves stale entries in place, so the sweep here keeps users who never return from
    // piling up.
    if (++shard.sinceSweep >= 4096) {
        shard.sinceSweep = 0;
        std::erase_if(shard.users, [&](const auto& entry) { return now - entry.second >= recheck_; });
    }
    auto it = shard.users.find(user);
    if (it == shard.users.end()) {
        shard.users.emplace(std::string(user), now);
    } else {
        it->second = now;
    }
}

void LiveUsers::Forget(std::string_view user) {
    // Moved before the erase: in the other order, a Remember holding the old epoch could put the
    // user back in between.
    epoch_.fetch_add(1, std::memory_order_acq_rel);
    Shard& shard = ShardOf(user);
    std::lock_guard lock(shard.mutex);
    if (auto it = shard.users.find(user); it != shard.users.end()) shard.users.erase(it);
}

} // namespace atl::server
