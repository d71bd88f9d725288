/*
 * Answers the sign-in calls and decides whose token opens the rest of the server. Handle reduces
 * the client address to a limit key and picks the action; sign-ins end in Session, which stores
 * the hash of a new refresh token and returns it beside a signed ID token, while Refresh swaps one
 * refresh token for the next. Checking an ID token takes two steps: the signature and expiry
 * through the signer, then the user's state through a short-lived cache in front of the store. A
 * deletion marks the user in the store first and then drops the cache entry, and that order
 * matters.
 */
#include "server/auth/AuthService.hpp"

#include "server/auth/SigningKey.hpp"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <variant>

namespace atl::server {
namespace {

using Json = nlohmann::json;

constexpr std::size_t kLongestSubject = 256;
// Both limits count bytes and are inclusive: a token of 4096 bytes passes, one of 4097 is refused
// before it is hashed or verified.
constexpr std::size_t kLongestToken = 4096;

// Compact output. The replace handler swaps invalid UTF-8 for the replacement character, where the
// default handler would throw in the middle of an answer.
std::string Dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

AuthReply Error(int status, std::string_view code, std::string_view message) {
    return {status, ErrorBody(code, message)};
}

AuthReply TooMany(std::string_view what) {
    return Error(429, "RESOURCE_EXHAUSTED", "too many " + std::string(what) + " from this address; try again later");
}

AuthReply BeingDeleted() { return Error(503, "UNAVAILABLE", "this account is being deleted"); }

// A missing field and one that is not a string both come back empty, so one check for empty in the
// caller covers both.
std::string TextField(const Json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool IsProvider(std::string_view provider) { return provider == "google.com" || provider == "apple.com"; }

/// SHA-256 of a refresh token, in hex: what the store keeps instead of it.
std::string HashToken(std::string_view token) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    // The buffer has room for the largest digest; SHA-256 fills 32 bytes, which become 64 hex
    // digits. There is no salt: the same token must give the same hash, since the store finds it
    // by that.
    EVP_Digest(token.data(), token.size(), digest.data(), &length, EVP_sha256(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

/// 32 random bytes as base64url; none when the system has no random bytes.
std::optional<std::string> NewRefreshToken() {
    std::array<unsigned char, 32> random{};
    // RAND_bytes reports success only with 1. Anything else gives no token, and the callers answer
    // 500.
    if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1) return std::nullopt;
    return TokenSigner::Base64UrlEncode(std::string_view(reinterpret_cast<const char*>(random.data()), random.size()));
}

/// The refresh token of a request body, or the answer refusing it.
std::variant<std::string, AuthReply> RefreshTokenOf(std::string_view body) {
    // With exceptions off, a body that is not JSON parses to a discarded value, which is no object
    // either, so both cases get the same 400.
    const Json request = Json::parse(body, nullptr, false);
    if (!request.is_object()) return Error(400, "INVALID_ARGUMENT", "the body must be a JSON object");
    std::string refreshToken = TextField(request, "refreshToken");
    if (refreshToken.empty() || refreshToken.size() > kLongestToken) {
        return Error(400, "INVALID_ARGUMENT", "refreshToken is missing or too long");
    }
    return refreshToken;
}

// Turns "count per period" into a rate per second plus a burst of the full count: 30 per 3600
// seconds is about 0.0083 a second with 30 at once, 60 per 60 seconds is 1 a second. A count of 0
// gives rate 0, which the settings define as no limit.
RateLimiter PerPeriod(double count, double seconds, const RateLimiter::Clock& clock) {
    return RateLimiter(count > 0 ? count / seconds : 0, count, clock);
}

} // namespace

std::string ErrorBody(std::string_view status, std::string_view message) {
    return Dump(Json{{"error", {{"status", status}, {"message", message}}}});
}

std::string AddressLimitKey(std::string_view peer) {
    const std::string text(peer);
    std::array<unsigned char, 16> bytes{};
    // The copy above supplies the terminating null that inet_pton needs. Text that is not IPv6 is
    // its own key, so callers without a peer share the empty one.
    if (::inet_pton(AF_INET6, text.c_str(), bytes.data()) != 1) return text;
    // The 12-byte prefix of IPv4-mapped addresses. Without this branch they would all fall into
    // one /64 and share a single limit.
    static constexpr std::array<unsigned char, 12> kMapped = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::equal(kMapped.begin(), kMapped.end(), bytes.begin())) {
        return std::to_string(bytes[12]) + "." + std::to_string(bytes[13]) + "." + std::to_string(bytes[14]) + "." +
               std::to_string(bytes[15]);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string key;
    // Only the first 8 bytes count. They are written as four groups with leading zeros kept, so
    // different spellings of one network give the same key. Bytes 0x20 0x01 become "2001:", and
    // the last group's colon joins the suffix to "::/64".
    for (std::size_t i = 0; i < 8; ++i) {
        key += kHex[bytes[i] >> 4];
        key += kHex[bytes[i] & 15];
        if (i % 2 == 1) key += ':';
    }
    return key + ":/64";
}

// Members are initialised in their declared order, settings_ first. The later ones must read
// settings_, because the parameter has been moved from by then.
AuthService::AuthService(AuthSettings settings, std::string key, std::unique_ptr<UserStorage> users)
    : settings_(std::move(settings)),
      signer_(std::move(key)),
      users_(std::move(users)),
      live_(settings_.userRecheck, settings_.steadyClock),
      signUps_(PerPeriod(settings_.signUpsPerHour, 3600, settings_.steadyClock)),
      signIns_(PerPeriod(settings_.signInsPerMinute, 60, settings_.steadyClock)) {}

std::unique_ptr<AuthService> AuthService::Open(AuthSettings settings, std::string* error) {
    // The clock must be set before anything below asks for the time, and the service later calls
    // it without checking.
    if (!settings.now) {
        settings.now = [] {
            return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        };
    }
    if (settings.refreshTokenLifetime <= 0) {
        if (error) *error = "the refresh token lifetime must be positive";
        return nullptr;
    }
    auto key = SigningKey::Load(settings.signingKey, settings.signingKeyFile, settings.dataDir, error);
    if (!key) return nullptr;
    const std::int64_t now = settings.now();
    std::unique_ptr<UserStorage> users =
        settings.openUsers ? settings.openUsers(now, error) : UserStore::Open(settings.dataDir, now, error);
    if (!users) return nullptr;
    // Clears out refresh tokens that ran out while the server was down, before the first request.
    users->ForgetExpiredRefreshTokens(now, settings.refreshTokenLifetime);
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<AuthService>(new AuthService(std::move(settings), std::move(*key), std::move(users)));
}

AuthReply AuthService::Handle(std::string_view action, std::string_view body, std::string_view peer) {
    const std::string address = AddressLimitKey(peer);
    if (action == "signInAnonymously") return SignInAnonymously(address);
    if (action == "signInWithIdp") return SignInWithIdp(body, address);
    if (action == "refresh" || action == "signOut") {
        // Refresh and sign-out are counted here, before their body is read. The two sign-in
        // methods do their own counting, because a new user draws on the sign-up limit.
        if (!signIns_.Allow(address)) return TooMany("sign-ins");
        return action == "refresh" ? Refresh(body) : SignOut(body);
    }
    if (action == "emulator/idToken") {
        // Development only, and it touches no store: not limited.
        if (!settings_.emulateProviders) return Error(404, "NOT_FOUND", "emulated providers are off on this server");
        return EmulatorIdToken(body);
    }
    return Error(404, "NOT_FOUND", "no such sign-in action");
}

std::string AuthService::IdTokenFor(const std::string& localId, const std::string& provider) const {
    const std::int64_t now = settings_.now();
    // The kind separates the tokens this one signer makes: "id" opens the server, "emulator" is
    // good only for SignInWithIdp. Each check names the kind it expects.
    return signer_.Sign({.subject = localId, .provider = provider, .kind = "id", .issuedAt = now,
                         .expiresAt = now + settings_.tokenLifetime});
}

// Last step of both sign-ins. Only the token's hash goes to the store; the token itself exists
// just in this answer, so it cannot be read back later.
AuthReply AuthService::Session(const std::string& localId, const std::string& provider, bool withProviderData) {
    const auto refreshToken = NewRefreshToken();
    if (!refreshToken) return Error(500, "INTERNAL", "no random bytes");
    // Must succeed before an ID token is signed. On failure the state is asked again to tell a
    // user that vanished from a store that failed.
    if (!users_->StartRefreshFamily(HashToken(*refreshToken), localId, settings_.now())) {
        // The user went (or began to go) while this sign-in ran.
        const auto state = users_->State(localId);
        if (state == UserState::Deleting) return BeingDeleted();
        if (state == UserState::Missing) return Error(401, "UNAUTHENTICATED", "this account was deleted");
        return Error(500, "INTERNAL", "the user store failed");
    }
    Json answer = {{"localId", localId},
                   {"idToken", IdTokenFor(localId, provider)},
                   {"refreshToken", *refreshToken},
                   {"expiresIn", std::to_string(settings_.tokenLifetime)},
                   {"providerId", provider}};
    if (withProviderData) answer["providerData"] = Json::array({Json{{"providerId", provider}}});
    return {200, Dump(answer)};
}

AuthReply AuthService::SignInAnonymously(const std::string& address) {
    // Asked before the user is created, so a refused call leaves no user behind.
    if (!signUps_.Allow(address)) return TooMany("sign-ups");
    auto localId = users_->CreateUser(settings_.now());
    if (!localId) return Error(500, "INTERNAL", "the user store failed");
    return Session(*localId, "anonymous", false);
}

AuthReply AuthService::SignInWithIdp(std::string_view body, const std::string& address) {
    if (!signIns_.Allow(address)) return TooMany("sign-ins");
    const Json request = Json::parse(body, nullptr, false);
    if (!request.is_object()) return Error(400, "INVALID_ARGUMENT", "the body must be a JSON object");
    const std::string provider = TextField(request, "providerId");
    const std::string idToken = TextField(request, "idToken");
    if (!IsProvider(provider)) return Error(400, "INVALID_ARGUMENT", "providerId must be google.com or apple.com");
    if (idToken.empty() || idToken.size() > kLongestToken) {
        return Error(400, "INVALID_ARGUMENT", "idToken is missing or too long");
    }
    // Only emulated provider tokens can be checked here; a server without
    // emulation has no way to verify a real provider's token and refuses it
    // rather than trusting it.
    if (!settings_.emulateProviders) {
        return Error(401, "UNAUTHENTICATED", "this server cannot verify provider tokens (emulated providers are off)");
    }
    const auto claims = signer_.Verify(idToken, "emulator", settings_.now());
    // The signed provider must match the one in the request; otherwise a token made for one
    // provider could sign in under the other.
    if (!claims || claims->provider != provider) {
        return Error(401, "UNAUTHENTICATED", "the provider ID token is invalid or expired");
    }
    // Two levels of answer: no value means the store failed, while Missing means it answered and
    // knows no such identity. Only Missing may create a user.
    auto identity = users_->FindIdentity(provider, claims->subject);
    if (identity && identity->state == UserState::Missing) {
        // A first sign-in makes a user: it counts as a sign-up.
        if (!signUps_.Allow(address)) return TooMany("sign-ups");
        identity = users_->CreateIdentityUser(provider, claims->subject, settings_.now());
    }
    if (!identity) return Error(500, "INTERNAL", "the user store failed");
    if (identity->state == UserState::Deleting) return BeingDeleted();
    return Session(identity->localId, provider, true);
}

AuthReply AuthService::Refresh(std::string_view body) {
    auto presented = RefreshTokenOf(body);
    if (auto* refusal = std::get_if<AuthReply>(&presented)) return std::move(*refusal);
    // Made before the rotation because the store takes the old and the new hash in one call. The
    // replacement is sent only when that call reports Rotated; in the other cases it is dropped.
    const auto replacement = NewRefreshToken();
    if (!replacement) return Error(500, "INTERNAL", "no random bytes");
    std::string localId;
    switch (users_->RotateRefreshToken(HashToken(std::get<std::string>(presented)), HashToken(*replacement),
                                       settings_.now(), settings_.refreshTokenLifetime, settings_.refreshRetryGrace,
                                       localId)) {
    // Only this case goes on below the switch, where localId, filled by the store, is used.
    case Rotation::Rotated: break;
    case Rotation::Unknown:
        return Error(401, "UNAUTHENTICATED", "INVALID_REFRESH_TOKEN: the refresh token is not valid");
    case Rotation::Expired:
        return Error(401, "UNAUTHENTICATED", "TOKEN_EXPIRED: the refresh token has expired; sign in again");
    case Rotation::Reused:
        return Error(401, "UNAUTHENTICATED",
                     "INVALID_REFRESH_TOKEN: the refresh token was used before; this sign-in is signed out everywhere");
    case Rotation::Deleting: return BeingDeleted();
    case Rotation::Failed: return Error(500, "INTERNAL", "the user store failed");
    }
    const auto providers = users_->Providers(localId);
    // The token names a single provider: the first the store lists, or "anonymous" for a user with
    // none.
    const std::string provider = providers.empty() ? "anonymous" : providers.front();
    Json answer = {{"localId", localId},
                   {"idToken", IdTokenFor(localId, provider)},
                   {"refreshToken", *replacement},
                   {"expiresIn", std::to_string(settings_.tokenLifetime)},
                   {"providerId", provider}};
    return {200, Dump(answer)};
}

AuthReply AuthService::SignOut(std::string_view body) {
    auto presented = RefreshTokenOf(body);
    if (auto* refusal = std::get_if<AuthReply>(&presented)) return std::move(*refusal);
    // An unknown token is signed out already: the same answer, so the
    // endpoint tells nobody which tokens exist.
    if (!users_->RevokeRefreshFamily(HashToken(std::get<std::string>(presented)))) {
        return Error(500, "INTERNAL", "the user store failed");
    }
    return {200, "{}"};
}

// Does not check emulateProviders itself; Handle must have done so. The token it returns is meant
// for SignInWithIdp, which demands the same provider and kind.
AuthReply AuthService::EmulatorIdToken(std::string_view body) {
    const Json request = Json::parse(body, nullptr, false);
    if (!request.is_object()) return Error(400, "INVALID_ARGUMENT", "the body must be a JSON object");
    const std::string provider = TextField(request, "providerId");
    const std::string subject = TextField(request, "subject");
    if (!IsProvider(provider)) return Error(400, "INVALID_ARGUMENT", "providerId must be google.com or apple.com");
    if (subject.empty() || subject.size() > kLongestSubject) {
        return Error(400, "INVALID_ARGUMENT", "subject is missing or too long");
    }
    const std::int64_t now = settings_.now();
    const std::string token = signer_.Sign({.subject = subject, .provider = provider, .kind = "emulator",
                                            .issuedAt = now, .expiresAt = now + settings_.emulatorTokenLifetime});
    return {200, Dump(Json{{"idToken", token}, {"providerId", provider}})};
}

std::optional<std::string> AuthService::TokenUser(std::string_view idToken) const {
    auto claims = signer_.Verify(idToken, "id", settings_.now());
    if (!claims) return std::nullopt;
    return std::move(claims->subject);
}

std::optional<std::string> AuthService::AuthorizationUser(std::string_view header) const {
    // The scheme is matched exactly, capital letter and one space included; further spaces around
    // the token are trimmed. "Bearer   abc " yields "abc", and "Bearer " alone yields none.
    constexpr std::string_view kScheme = "Bearer ";
    if (!header.starts_with(kScheme)) return std::nullopt;
    header.remove_prefix(kScheme.size());
    while (!header.empty() && header.front() == ' ') header.remove_prefix(1);
    while (!header.empty() && header.back() == ' ') header.remove_suffix(1);
    if (header.empty()) return std::nullopt;
    return TokenUser(header);
}

std::optional<UserState> AuthService::State(const std::string& localId) const {
    if (live_.Known(localId)) return UserState::Live;
    // Taken before the store is asked. An epoch read afterwards could not reveal that a deletion
    // dropped the user between the store's answer and Remember.
    const auto epoch = live_.Epoch();
    const auto state = users_->State(localId);
    // Only Live is remembered. Other answers, a failing store included, are asked for again on the
    // next call.
    if (state == UserState::Live) live_.Remember(localId, epoch);
    return state;
}

std::optional<std::string> AuthService::VerifyIdToken(std::string_view idToken) const {
    auto user = TokenUser(idToken);
    // An empty state also differs from Live, so a store that cannot answer refuses the token.
    if (!user || State(*user) != UserState::Live) return std::nullopt;
    return user;
}

std::optional<std::string> AuthService::VerifyAuthorization(std::string_view header) const {
    auto user = AuthorizationUser(header);
    if (!user || State(*user) != UserState::Live) return std::nullopt;
    return user;
}

DeletionStart AuthService::BeginDeletion(const std::string& localId) {
    if (users_->BeginDeletion(localId, settings_.now())) {
        // Must follow the store's mark. Forgotten earlier, the user could be read as live by a
        // parallel call and cached again.
        live_.Forget(localId);
        return DeletionStart::Began;
    }
    const auto state = users_->State(localId);
    // Still live, or no answer, means the mark was not made: Failed. Missing or already Deleting
    // means there was nothing to begin: NotLive.
    return !state || *state == UserState::Live ? DeletionStart::Failed : DeletionStart::NotLive;
}

bool AuthService::FinishDeletion(const std::string& localId) {
    const bool done = users_->DeleteUser(localId);
    // Runs even when the store refused, so that the next State call asks the store again.
    live_.Forget(localId);
    return done;
}

// The cache needs no step here: BeginDeletion dropped the user, and the next State call that finds
// it live remembers it.
bool AuthService::CancelDeletion(const std::string& localId) { return users_->CancelDeletion(localId); }

std::vector<std::string> AuthService::UsersBeingDeleted() { return users_->UsersBeingDeleted(); }

// Skips the marking step and drops the result; a caller that needs to know the outcome uses
// FinishDeletion.
void AuthService::DeleteUser(const std::string& localId) { FinishDeletion(localId); }

} // namespace atl::server
