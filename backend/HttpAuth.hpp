#pragma once

#include "backend/Auth.hpp"
#include "backend/HttpSender.hpp"
#include "backend/IdTokenSource.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace atl::engine {
class CredentialStore;
}

namespace atl::backend {

/// The authentication client of an atoll-server's sign-in service
/// (POST {base}/auth/...), on the shared HTTP client. The signed-in user
/// (identifier, providers, refresh token) is kept in the protected credential
/// store under "BackendUser", so the player is still signed in on the next
/// run; the ID token lives in memory only and is refreshed when it is about to
/// expire. Each refresh may answer a new refresh token (the service replaces
/// them on use): it is kept in the store at once, since the old one no longer
/// works. An anonymous sign-in while the kept user is anonymous keeps that
/// user (its refresh token is renewed) instead of making a new one. Also the
/// bearer-token source of the HTTP transport. Make it with std::make_shared.
class HttpAuth final : public Auth,
                       public IdTokenSource,
                       public std::enable_shared_from_this<HttpAuth> {
public:
    /// The key under which the signed-in user is kept.
    static constexpr const char* StoreKey = "BackendUser";
    /// How the error of a sign-in refused because the credential store cannot
    /// be read or written begins (the store's reason follows).
    static constexpr const char* kStoreProblem = "the saved sign-in cannot be read or written";

    /// `store` must outlive this client. Reads the kept user at once.
    HttpAuth(std::shared_ptr<HttpSender> client, std::string baseUrl, engine::CredentialStore& store,
             std::chrono::seconds refreshMargin = std::chrono::minutes(5));

    [[nodiscard]] std::optional<User> CurrentUser() const override;
    [[nodiscard]] std::shared_ptr<AsyncTask<User>> SignInWithCredentialAsync(Credential credential) override;
    [[nodiscard]] std::shared_ptr<AsyncTask<User>> SignInAnonymouslyAsync() override;
    /// Forgets the user here and in the store, and asks the service
    /// (POST {base}/auth/signOut) to revoke the refresh tokens of this
    /// sign-in, without waiting for its answer.
    void SignOut() override;

    /// The current ID token, refreshed first when it expires within the margin.
    void GetIdTokenAsync(TokenCallback callback) override;

private:
    struct Session {
        User user;
        std::string refreshToken;
        std::string idToken;
        std::chrono::system_clock::time_point expiresAt{};
    };

    /// Posts a sign-in to `path` and finishes `task` on the HTTP worker: with
    /// the new user, who then replaces the kept one (memory and store), or
    /// faulted with the service's error, the kept user left as it was.
    void PostSignIn(const std::string& path, std::string body, std::shared_ptr<AsyncTask<User>> task);
    void AcceptSession(Session session);
    /// Keeps `session` in the store unless the user changed since
    /// `generation` (a late write never revives a user signed out meanwhile).
    void Persist(const Session& session, std::uint64_t generation);
    /// Removes the kept user from the store; an anonymous one is first
    /// copied beside it (and kept when that fails).
    void Forget(bool anonymous);
    /// The store's problem, worded for the player, or none.
    std::optional<std::string> StoreProblem();
    /// Renews the ID token of the current user. Callers that ask while a
    /// renewal runs share it. `done(ok, refused)` runs on the HTTP worker, or
    /// at once with (false, false) when nobody is signed in: `ok` when the same
    /// user has a fresh token; `refused` when the service definitely turned
    /// the refresh token down (401, 403, or a 400 saying so), in which case that user is signed out and forgotten.
    /// Neither when the service was not reached. Never called if this client
    /// is destroyed first.
    void RefreshThen(std::function<void(bool ok, bool refused)> done);

    std::shared_ptr<HttpSender> client_;
    std::string baseUrl_;
    engine::CredentialStore& store_;
    std::chrono::seconds refreshMargin_;

    mutable std::mutex mutex_;
    // Orders the writes of the kept user; taken before `mutex_`, never while
    // holding it.
    std::mutex storeMutex_;
    std::optional<Session> session_;
    // Bumped on every change of user, so a late refresh cannot revive an old one.
    std::uint64_t generation_ = 0;
    bool refreshing_ = false;
    std::vector<std::function<void(bool, bool)>> refreshWaiters_;
};

} // namespace atl::backend
