#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace atl::server {

/// Keeps each user's calls apart from the deletion of that user, within this
/// process.
///
/// Contract:
/// - A call holds a `Pass` from before it looks the user up until its answer
///   is committed; `Enter` refuses one while the user's deletion runs.
/// - `BeginDeletion` first stops new calls of the user, then waits until the
///   user's calls in flight have ended, and holds that until the `Pass` it
///   gives is dropped. So a call either ended before the deletion did
///   anything, or it starts after the deletion and finds the user gone: no
///   call can act on a half-deleted account (a login cannot make a new game
///   account for a user the sign-in service is removing).
/// - Only one deletion of a user runs at a time; a second is refused.
/// - Users are spread over shards, each with its own lock; a deletion waits
///   for its own user's calls only.
/// Thread-safe.
class CallGate {
public:
    class Pass {
    public:
        Pass(Pass&& other) noexcept : gate_(std::exchange(other.gate_, nullptr)), user_(std::move(other.user_)),
                                      deletion_(other.deletion_) {}
        Pass& operator=(Pass&&) = delete;
        ~Pass() {
            if (gate_) gate_->Leave(user_, deletion_);
        }

    private:
        friend class CallGate;
        Pass(CallGate* gate, std::string user, bool deletion)
            : gate_(gate), user_(std::move(user)), deletion_(deletion) {}
        CallGate* gate_;
        std::string user_;
        bool deletion_;
    };

    /// A call of `user` may run; none while its deletion runs.
    [[nodiscard]] std::optional<Pass> Enter(std::string_view user);
    /// The deletion of `user` may run: no call of it is in flight, and none
    /// starts until the pass is dropped. None when another deletion of the
    /// user runs.
    [[nodiscard]] std::optional<Pass> BeginDeletion(std::string_view user);

private:
    struct Entry {
        int calls = 0;
        bool deleting = false;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    struct Shard {
        std::mutex mutex;
        std::condition_variable drained;
        std::unordered_map<std::string, Entry, Hash, std::equal_to<>> users;
    };
    static constexpr std::size_t kShards = 32;

    Shard& ShardOf(std::string_view user) { return shards_[Hash{}(user) % kShards]; }
    void Leave(const std::string& user, bool deletion);

    std::array<Shard, kShards> shards_;
};

} // namespace atl::server
