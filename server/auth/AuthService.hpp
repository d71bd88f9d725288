#pragma once

#include "server/auth/TokenSigner.hpp"
#include "server/auth/UserStore.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <shared_mutex>
#include <string_view>
#include <unordered_map>

namespace atl::server {

struct AuthSettings {
    /// auth.sqlite3 and, when no key is configured, signing.key live here.
    std::filesystem::path dataDir;
    /// The token signing secret; empty: generated on first start into the data dir.
    std::string signingKey;
    /// Serve /auth/emulator/idToken and accept its tokens in signInWithIdp.
    bool emulateProviders = false;
    /// Lifetime of an ID token, seconds.
    std::int64_t tokenLifetime = 3600;
    /// Lifetime of an emulated provider token, seconds (it is used at once).
    std::int64_t emulatorTokenLifetime = 300;
    /// Seconds since 1970; defaults to the system clock.
    std::function<std::int64_t()> now;
};

/// An answer of the sign-in service: a status and a JSON body.
struct AuthReply {
    int status = 200;
    std::string body;
};

/// The sign-in service: anonymous users, provider sign-in, ID tokens and
/// their refresh. Thread-safe.
class AuthService {
public:
    [[nodiscard]] static std::unique_ptr<AuthService> Open(AuthSettings settings, std::string* error);

    /// Runs `action` ("signInAnonymously", "signInWithIdp", "refresh",
    /// "emulator/idToken") on a JSON request body.
    [[nodiscard]] AuthReply Handle(std::string_view action, std::string_view body);
    /// The user id of a valid ID token; none for anything else (missing,
    /// expired, forged, signed with another key, an emulated provider token).
    [[nodiscard]] std::optional<std::string> VerifyIdToken(std::string_view idToken) const;
    /// The same for an "Authorization" header value ("Bearer <token>").
    [[nodiscard]] std::optional<std::string> VerifyAuthorization(std::string_view header) const;
    /// Forgets a user whose account was deleted: its refresh tokens stop
    /// working, and so do the ID tokens it still holds (until they expire).
    void DeleteUser(const std::string& localId);
    [[nodiscard]] bool Healthy() { return users_->Healthy(); }
    [[nodiscard]] bool emulateProviders() const { return settings_.emulateProviders; }
    [[nodiscard]] std::int64_t Now() const { return settings_.now(); }

private:
    AuthService(AuthSettings settings, std::string key, std::unique_ptr<UserStore> users);
    AuthReply SignInAnonymously();
    AuthReply SignInWithIdp(std::string_view body);
    AuthReply Refresh(std::string_view body);
    AuthReply EmulatorIdToken(std::string_view body);
    /// The sign-in answer for `localId`: a new ID token and a new refresh token.
    AuthReply Session(const std::string& localId, const std::string& provider, bool withProviderData);
    [[nodiscard]] std::string IdTokenFor(const std::string& localId, const std::string& provider) const;

    AuthSettings settings_;
    TokenSigner signer_;
    std::unique_ptr<UserStore> users_;
    // Users deleted while this service runs, with the time of deletion: an ID
    // token issued before it is refused. Entries older than a token's
    // lifetime are dropped (no token of theirs is left).
    mutable std::shared_mutex revokedMutex_;
    std::unordered_map<std::string, std::int64_t> revoked_;
};

/// {"error": {"status": ..., "message": ...}} as compact JSON.
[[nodiscard]] std::string ErrorBody(std::string_view status, std::string_view message);

} // namespace atl::server
