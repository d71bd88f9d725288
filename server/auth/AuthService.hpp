#pragma once

#include "server/auth/LiveUsers.hpp"
#include "server/auth/RateLimiter.hpp"
#include "server/auth/TokenSigner.hpp"
#include "server/auth/UserStore.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace atl::server {

struct AuthSettings {
    /// auth.sqlite3 and, when no key is configured, signing.key live here.
    std::filesystem::path dataDir;
    /// The token signing secret as text; empty: `signingKeyFile`, else
    /// generated on first start into the data dir.
    std::string signingKey;
    /// A file holding the signing secret (checked like signing.key: owner-only).
    std::filesystem::path signingKeyFile;
    /// Serve /auth/emulator/idToken and accept its tokens in signInWithIdp.
    bool emulateProviders = false;
    /// Lifetime of an ID token, seconds.
    std::int64_t tokenLifetime = 3600;
    /// Lifetime of an emulated provider token, seconds (it is used at once).
    std::int64_t emulatorTokenLifetime = 300;
    /// Lifetime of a refresh token, seconds from its making; each refresh
    /// makes a new one, so a player who comes back within it stays signed in.
    std::int64_t refreshTokenLifetime = 60 * 86400;
    /// For this long after a refresh, its refresh token may be shown once
    /// more while the new one was never used: the answer was lost on the way.
    std::int64_t refreshRetryGrace = 120;
    /// New users (anonymous sign-ins, first provider sign-ins) per client
    /// address and hour, all of them at once after a quiet hour; 0: no limit.
    double signUpsPerHour = 30;
    /// Sign-ins, refreshes and sign-outs per client address and minute; 0: no limit.
    double signInsPerMinute = 60;
    /// How long the store's word that a user is live is taken before it is
    /// asked again (a deletion in this process is seen at once; one made by
    /// another process on the same data folder within this); 0: every call
    /// asks the store.
    std::chrono::milliseconds userRecheck{1000};
    /// Seconds since 1970; defaults to the system clock.
    std::function<std::int64_t()> now;
    /// Opens the users' store (`now` as in UserStore::Open); empty: the
    /// SQLite file in `dataDir`. Several servers on one database give
    /// theirs here.
    std::function<std::unique_ptr<UserStorage>(std::int64_t now, std::string* error)> openUsers;
    /// The clock of the address limits and of `userRecheck`; defaults to the
    /// steady clock.
    RateLimiter::Clock steadyClock;
};

/// An answer of the sign-in service: a status and a JSON body.
struct AuthReply {
    int status = 200;
    std::string body;
};

/// How a deletion could start.
enum class DeletionStart {
    Began,      ///< the user is marked as being deleted, durably
    NotLive,    ///< no such user, or its deletion already runs
    Failed,     ///< the store failed; nothing changed
};

/// The sign-in service: anonymous users, provider sign-in, ID tokens, refresh
/// tokens (rotated on use) and sign-out, and the users' side of an account
/// deletion. Thread-safe.
class AuthService {
public:
    [[nodiscard]] static std::unique_ptr<AuthService> Open(AuthSettings settings, std::string* error);

    /// Runs `action` ("signInAnonymously", "signInWithIdp", "refresh",
    /// "signOut", "emulator/idToken") on a JSON request body. `peer` is the
    /// client's address, the key of the sign-up and sign-in limits.
    [[nodiscard]] AuthReply Handle(std::string_view action, std::string_view body, std::string_view peer = {});

    /// The user named by a valid ID token, its signature and expiry checked,
    /// the store not asked; none for anything else (missing, expired, forged,
    /// signed with another key, an emulated provider token).
    [[nodiscard]] std::optional<std::string> TokenUser(std::string_view idToken) const;
    /// The same for an "Authorization" header value ("Bearer <token>").
    [[nodiscard]] std::optional<std::string> AuthorizationUser(std::string_view header) const;
    /// Where a user stands in the store; none when the store cannot answer.
    [[nodiscard]] std::optional<UserState> State(const std::string& localId) const;
    /// TokenUser, and only for a live user: a deleted user's (or one being
    /// deleted) tokens open nothing, also after a restart.
    [[nodiscard]] std::optional<std::string> VerifyIdToken(std::string_view idToken) const;
    [[nodiscard]] std::optional<std::string> VerifyAuthorization(std::string_view header) const;

    /// The first step of an account deletion: the user is marked, durably,
    /// so that no sign-in, refresh or call of it is served from here on.
    [[nodiscard]] DeletionStart BeginDeletion(const std::string& localId);
    /// The last step: the user, its identities and refresh tokens are gone.
    bool FinishDeletion(const std::string& localId);
    /// The game side refused the deletion: the user is live again.
    bool CancelDeletion(const std::string& localId);
    /// Deletions that began and never finished (the server stopped between).
    [[nodiscard]] std::vector<std::string> UsersBeingDeleted();
    /// Forgets a user at once, whatever its state (both steps in one).
    void DeleteUser(const std::string& localId);

    [[nodiscard]] bool Healthy() { return users_->Healthy(); }
    [[nodiscard]] bool emulateProviders() const { return settings_.emulateProviders; }
    [[nodiscard]] std::int64_t Now() const { return settings_.now(); }

private:
    AuthService(AuthSettings settings, std::string key, std::unique_ptr<UserStorage> users);
    AuthReply SignInAnonymously(const std::string& address);
    AuthReply SignInWithIdp(std::string_view body, const std::string& address);
    AuthReply Refresh(std::string_view body);
    AuthReply SignOut(std::string_view body);
    AuthReply EmulatorIdToken(std::string_view body);
    /// The sign-in answer for `localId`: a new ID token and a new refresh
    /// token family.
    AuthReply Session(const std::string& localId, const std::string& provider, bool withProviderData);
    [[nodiscard]] std::string IdTokenFor(const std::string& localId, const std::string& provider) const;

    AuthSettings settings_;
    TokenSigner signer_;
    std::unique_ptr<UserStorage> users_;
    mutable LiveUsers live_;
    RateLimiter signUps_;
    RateLimiter signIns_;
};

/// {"error": {"status": ..., "message": ...}} as compact JSON.
[[nodiscard]] std::string ErrorBody(std::string_view status, std::string_view message);

/// The key under which a client address is limited: an IPv4 address as it
/// is (also when written as IPv4-mapped IPv6), an IPv6 address by its /64
/// network (one machine is given a whole /64), anything else as it is.
[[nodiscard]] std::string AddressLimitKey(std::string_view peer);

} // namespace atl::server
