#pragma once

// What a transport hands calls to: the game server's functions, whoever
// implements them. The router, the HTTP front end and the in-process sender
// need only this; the rules that implement it (server/game) are opened by
// the program that owns them.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace atl::server {

class StoreTransaction;

/// How one call ended, before any transport wraps it.
enum class CallStatus {
    Ok,               ///< `result` is the answer object (HTTP 200 {"result": ...})
    InvalidArgument,  ///< the request itself is malformed (not a game refusal)
    PermissionDenied, ///< "authaccount" is not the verified user
    NotFound,         ///< no such function
    Internal,         ///< the store failed; nothing was changed
    Unavailable,      ///< the store is busy, or the server is stopping; the caller may retry
};

struct CallOutcome {
    CallStatus status = CallStatus::Ok;
    /// Ok: the answer object as compact JSON text ({"resultcode":1,"data":{...}}).
    /// Otherwise: the error message for {"error": {"status", "message"}}.
    std::string result;
    /// Ok: the answer's resultcode (0, 1, 2 or 999), for metrics and the access log.
    int resultcode = 0;
};

/// An operator's message to one player or to everyone.
struct OperatorMail {
    /// A user id, or "all" for every player.
    std::string to;
    std::string title;
    std::string body;
    /// Optional reward: a RewardType number, an id and a quantity (0: none).
    int rewardType = 0;
    int rewardId = 0;
    int rewardQty = 0;
};

/// The game server's functions, independent of how calls arrive (HTTP or
/// in-process). The caller has already verified the ID token: `uid` is the
/// token's user. Thread-safe: calls run concurrently on the caller's workers,
/// each as one store transaction; a call that fails or is refused changes
/// nothing.
class GameService {
public:
    virtual ~GameService() = default;

    /// Runs the server function `function` for user `uid`. `data` is the JSON
    /// text of the request's "data" member ("null" when the call had none).
    /// The data's "authaccount" must equal `uid` (PermissionDenied otherwise);
    /// "helloauthget" takes no data. Data that is not an object of text values
    /// (or null) is an InvalidArgument; a malformed number, a missing key or a
    /// value over 256 bytes is a game refusal (Ok, resultcode 0). The store has
    /// committed an Ok answer's changes before Call returns.
    [[nodiscard]] virtual CallOutcome Call(std::string_view function, std::string_view data,
                                           std::string_view uid) = 0;
    /// Hands a piece of work to the thread it is to run on (the thread of
    /// the connection a call came on, say).
    using Post = std::function<void(std::function<void()>)>;
    using Answered = std::function<void(CallOutcome)>;
    /// Call, answered through `done` instead of returned: `done` runs
    /// exactly once, always through `post`, once the call's changes are
    /// committed (or the call failed). A call that writes is handed to the
    /// store (Store::Submit), so that the calling thread goes on while the
    /// write waits for the commit of its group; its answer is written out
    /// after `post`, off the store's writer. The arguments are read before
    /// Submit returns. The calling thread must be one that may block: a
    /// store may run the write on it. This default answers Call's outcome.
    virtual void Submit(std::string_view function, std::string_view data, std::string_view uid, const Post& post,
                        Answered done) {
        post([outcome = Call(function, data, uid), done = std::move(done)]() mutable { done(std::move(outcome)); });
    }
    /// True when the store answers reads and takes writes; false with
    /// `reason` set otherwise (see Store::Healthy).
    [[nodiscard]] virtual bool Healthy(std::string* reason = nullptr) = 0;
    /// For a server that stops: from `deadline` on, a call that would still
    /// wait for the store ends at once as Unavailable, nothing written.
    virtual void CloseBy(std::chrono::steady_clock::time_point deadline) = 0;
    /// Operator command: every function answers {"resultcode":999} while on.
    /// Kept in the store, so it reaches a server already running on it.
    virtual bool SetMaintenance(bool on, std::string* error) = 0;
    /// Operator command: puts a message in the mailbox of `mail.to`. Its title
    /// and body become texts of their own (new content ids, every language
    /// the same) that the text table answers carry. False with `error` set
    /// for an unknown player, an empty or over-long text or a bad reward.
    virtual bool SendMail(const OperatorMail& mail, std::string* error) = 0;
    /// True when `function` may write the store, and so wait its turn for the
    /// store's writer; false for the functions that only read or need no
    /// store (and for names outside the catalogue). Transports run the former
    /// on threads that may block. Unsure implementations keep the default.
    [[nodiscard]] virtual bool WritesStore(std::string_view function) const {
        (void)function;
        return true;
    }
    /// The names of the functions served, in catalogue order.
    [[nodiscard]] virtual std::vector<std::string> Functions() const = 0;
    /// Runs `work` in one read transaction of the game store, beside the
    /// calls being served: it sees what the last committed calls left, never
    /// half a call. For looking at what is stored (the game's state dump,
    /// operator tools); `work` must not write. False with `error` set when
    /// the store cannot be read.
    virtual bool ReadStore(const std::function<void(StoreTransaction&)>& work, std::string* error) = 0;
};

} // namespace atl::server
