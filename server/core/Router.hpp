#pragma once

#include "server/core/CallGate.hpp"
#include "server/core/Metrics.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace atl::server {

class AuthService;
class GameService;
class RateLimiter;

/// One request as any transport sees it.
struct RouteRequest {
    std::string_view method{};
    /// The request target ("/functions/loginFromServer"); a query is ignored.
    std::string_view target{};
    /// The "Authorization" header's value, empty when there is none.
    std::string_view authorization{};
    std::string_view body{};
    /// The client's address ("203.0.113.7", "2001:db8::1"), the key of the
    /// sign-up and sign-in limits; empty in-process.
    std::string_view peer{};
};

/// The answer, plus what the access log and the metrics want to know.
struct RouteResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    /// For the access log: the function name (empty for other routes), its
    /// resultcode when it answered, and why it was turned down.
    std::string function;
    int resultcode = -1;
    Refusal refusal = Refusal::None;
};

/// The one request router of both transports (HTTP and in-process):
/// POST /functions/{name}, POST /auth/{action}, GET /healthz, GET /metrics.
/// Every function call but "helloauthget" needs a valid bearer ID token of a
/// user the sign-in service still has, and its "authaccount" must be the
/// token's user; anything else is refused before the game service sees it.
///
/// "deleteAccount" is one ordered step: the user's other calls in flight end
/// and no new one starts (CallGate), the sign-in user is marked as being
/// deleted, durably, then the game side is deleted, and only then the
/// sign-in user; a game that refuses the deletion leaves the user as it was.
/// A deletion cut short by a stop is finished when the next router starts.
/// Thread-safe.
class Router {
public:
    /// The services must outlive the router; `limiter` may be null (no limit).
    /// Finishes the deletions a stop interrupted (see interruptedDeletions()).
    Router(GameService& game, AuthService& auth, RateLimiter* limiter);
    ~Router();

    [[nodiscard]] RouteResponse Handle(const RouteRequest& request);
    /// Hands a piece of work to the thread it is to run on.
    using Post = std::function<void(std::function<void()>)>;
    using Answered = std::function<void(RouteResponse)>;
    /// Handle, answered through `done` instead of returned: `done` runs
    /// exactly once, always through `post`. A game function that writes is
    /// handed to the game service's Submit once its checks have passed, so
    /// the calling thread goes on while the write waits for its commit; the
    /// user's pass (CallGate) is held until then. Everything else is
    /// answered by Handle on the calling thread. `request` is read before
    /// Submit returns. The calling thread must be one that may block.
    void Submit(const RouteRequest& request, const Post& post, Answered done);
    /// True when serving `request` may wait for a store write: a game
    /// function that writes, or any sign-in request. A transport runs those
    /// on threads that may block and the rest (reads, refusals, the health
    /// and metrics pages) where the request arrived, sparing the hand-over.
    /// Looks at the method and target only.
    [[nodiscard]] bool MayWait(const RouteRequest& request) const;
    [[nodiscard]] Metrics& metrics() { return *metrics_; }
    /// The deletions found unfinished at the start: how many were finished
    /// and how many are left (the game side would not answer; they stay
    /// refused and are tried again at the next start).
    struct Deletions {
        int finished = 0;
        int left = 0;
    };
    [[nodiscard]] Deletions interruptedDeletions() const { return interrupted_; }

    /// The functions that need no token.
    static constexpr std::string_view OpenFunction = "helloauthget";
    /// After this function answers resultcode 1, the user is gone from the sign-in service too.
    static constexpr std::string_view DeleteAccountFunction = "deleteAccount";

private:
    /// A function call past the router's checks, or the answer that refused it.
    struct PreparedCall {
        std::optional<RouteResponse> refused;
        std::string uid;
        /// The call's "data", written out again.
        std::string data;
        /// Held from before the user is looked up until the answer is committed.
        std::optional<CallGate::Pass> pass;
        /// The function that needs no token.
        bool open = false;
    };
    PreparedCall Prepare(std::string_view name, const RouteRequest& request);
    RouteResponse CallFunction(std::string_view name, const RouteRequest& request);
    /// The game side's deletion between the sign-in service's two steps.
    RouteResponse DeleteAccount(const std::string& uid, std::string_view data);
    void FinishInterruptedDeletions();

    GameService& game_;
    AuthService& auth_;
    RateLimiter* limiter_;
    std::unique_ptr<Metrics> metrics_;
    CallGate gate_;
    Deletions interrupted_;
};

} // namespace atl::server
