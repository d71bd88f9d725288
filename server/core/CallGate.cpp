/*
 * Counts each user's running calls and lets a deletion proceed only once that count is zero. Enter
 * and BeginDeletion find or make the user's entry under its shard's lock and hand out a Pass,
 * whose end comes back through Leave.
 */
#include "server/core/CallGate.hpp"

namespace atl::server {

std::optional<CallGate::Pass> CallGate::Enter(std::string_view user) {
    Shard& shard = ShardOf(user);
    std::lock_guard lock(shard.mutex);
    auto it = shard.users.find(user);
    if (it == shard.users.end()) {
        it = shard.users.emplace(std::string(user), Entry{}).first;
    } else if (it->second.deleting) {
        return std::nullopt;
    }
    ++it->second.calls;
    return Pass(this, it->first, false);
}

std::optional<CallGate::Pass> CallGate::BeginDeletion(std::string_view user) {
    Shard& shard = ShardOf(user);
    std::unique_lock lock(shard.mutex);
    auto it = shard.users.find(user);
    if (it == shard.users.end()) {
        it = shard.users.emplace(std::string(user), Entry{}).first;
    } else if (it->second.deleting) {
        return std::nullopt;
    }
    // Marked first, so that no call starts while the ones in flight end.
    Entry& entry = it->second;
    entry.deleting = true;
    // Waiting releases the shard's lock, which Leave needs to count the calls down.
    shard.drained.wait(lock, [&] { return entry.calls == 0; });
    return Pass(this, it->first, true);
}

void CallGate::Leave(const std::string& user, bool deletion) {
    Shard& shard = ShardOf(user);
    std::lock_guard lock(shard.mutex);
    auto it = shard.users.find(user);
    if (it == shard.users.end()) return;
    Entry& entry = it->second;
    if (deletion) {
        entry.deleting = false;
    } else if (--entry.calls == 0 && entry.deleting) {
        // The shard's users share this condition, so all waiters wake and check their own count.
        // The entry stays, as the deletion still uses it.
        shard.drained.notify_all();
        return;
    }
    if (entry.calls == 0 && !entry.deleting) shard.users.erase(it);
}

} // namespace atl::server
