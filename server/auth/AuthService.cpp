/*
 * Signs users in and verifies the tokens they later present. Handle routes an action to its
 * method; both sign-in paths find or create a user and end in Session, which issues a short-lived
 * signed ID token and a random refresh token, of which the store receives just the hash. Refresh
 * trades a known refresh token for a new ID token, and VerifyIdToken checks the signature and then
 * the in-memory list of deleted users. That list is shared between threads and guarded by a shared
 * mutex. An instance comes from Open, which prepares the clock, the signing key and the store.
 */
#include "server/auth/AuthService.hpp"

#include "server/auth/SigningKey.hpp"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <chrono>

namespace atl::server {
namespace {

using Json = nlohmann::json;

// Upper bounds, in bytes, on text taken from requests; they are checked before the text is signed,
// verified or hashed.
constexpr std::size_t kLongestSubject = 256;
constexpr std::size_t kLongestToken = 4096;

// Compact output. The replace handler matters because text from a request can hold invalid UTF-8,
// on which the default dump throws.
std::string Dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

AuthReply Error(int status, std::string_view code, std::string_view message) {
    return {status, ErrorBody(code, message)};
}

// A missing field and one of another type both come back empty, so callers need one check for
// empty to refuse either.
std::string TextField(const Json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool IsProvider(std::string_view provider) { return provider == "google.com" || provider == "apple.com"; }

/// SHA-256 of a refresh token, in hex: what the store keeps instead of it.
std::string HashToken(std::string_view token) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    // The digest has no salt, so the same token gives the same hash each time, which lets the
    // store find it by that value.
    EVP_Digest(token.data(), token.size(), digest.data(), &length, EVP_sha256(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // The high half of the byte comes first: 0x3f becomes "3f". The 32 bytes of SHA-256 give
        // 64 characters.
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

} // namespace

// The nested braces become objects because each inner pair starts with a string. Keys are written
// in sorted order, so "message" comes before "status".
std::string ErrorBody(std::string_view status, std::string_view message) {
    return Dump(Json{{"error", {{"status", status}, {"message", message}}}});
}

AuthService::AuthService(AuthSettings settings, std::string key, std::unique_ptr<UserStore> users)
    : settings_(std::move(settings)), signer_(std::move(key)), users_(std::move(users)) {}

std::unique_ptr<AuthService> AuthService::Open(AuthSettings settings, std::string* error) {
    // A clock supplied by the caller is kept, which lets tests control expiry.
    if (!settings.now) {
        settings.now = [] {
            return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        };
    }
    // The settings are still needed here and for the store, so they are moved only in the last
    // statement. A failure in either step returns null, with error passed along for the reason.
    auto key = SigningKey::Load(settings.signingKey, settings.dataDir, error);
    if (!key) return nullptr;
    auto users = UserStore::Open(settings.dataDir, error);
    if (!users) return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<AuthService>(new AuthService(std::move(settings), std::move(*key), std::move(users)));
}

AuthReply AuthService::Handle(std::string_view action, std::string_view body) {
    if (action == "signInAnonymously") return SignInAnonymously();
    if (action == "signInWithIdp") return SignInWithIdp(body);
    if (action == "refresh") return Refresh(body);
    if (action == "emulator/idToken") {
        // The same status as an unknown action, but with a message that tells the operator which
        // setting is off.
        if (!settings_.emulateProviders) return Error(404, "NOT_FOUND", "emulated providers are off on this server");
        return EmulatorIdToken(body);
    }
    return Error(404, "NOT_FOUND", "no such sign-in action");
}

// The kind "id" sets these tokens apart from emulated provider tokens, which the same signer
// makes. Issued at 1000 with the default lifetime, a token expires at 4600.
std::string AuthService::IdTokenFor(const std::string& localId, const std::string& provider) const {
    const std::int64_t now = settings_.now();
    return signer_.Sign({.subject = localId, .provider = provider, .kind = "id", .issuedAt = now,
                         .expiresAt = now + settings_.tokenLifetime});
}

AuthReply AuthService::Session(const std::string& localId, const std::string& provider, bool withProviderData) {
    std::array<unsigned char, 32> random{};
    // RAND_bytes returns 1 on success; on anything else the buffer must not be used as a token.
    if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1) {
        return Error(500, "INTERNAL", "no random bytes");
    }
    const std::string refreshToken =
        TokenSigner::Base64UrlEncode(std::string_view(reinterpret_cast<const char*>(random.data()), random.size()));
    // The hash is stored before the answer is built, so a client is not given a refresh token that
    // the store failed to record. The token itself exists only in the reply.
    if (!users_->AddRefreshToken(HashToken(refreshToken), localId, settings_.now())) {
        return Error(500, "INTERNAL", "the user store failed");
    }
    Json answer = {{"localId", localId},
                   {"idToken", IdTokenFor(localId, provider)},
                   {"refreshToken", refreshToken},
                   {"expiresIn", std::to_string(settings_.tokenLifetime)},
                   {"providerId", provider}};
    if (withProviderData) answer["providerData"] = Json::array({Json{{"providerId", provider}}});
    return {200, Dump(answer)};
}

// Each call creates a new user; a returning client keeps its account by using its refresh token
// instead.
AuthReply AuthService::SignInAnonymously() {
    auto localId = users_->CreateUser(settings_.now());
    if (!localId) return Error(500, "INTERNAL", "the user store failed");
    return Session(*localId, "anonymous", false);
}

AuthReply AuthService::SignInWithIdp(std::string_view body) {
    // With exceptions turned off, malformed JSON yields a discarded value, which is not an object
    // and so gets the 400 below.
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
    // The provider in the token must match the one in the request, so a token made for apple.com
    // is refused when sent as google.com.
    if (!claims || claims->provider != provider) {
        return Error(401, "UNAUTHENTICATED", "the provider ID token is invalid or expired");
    }
    // The user is looked up by provider and subject together, so equal subjects from two providers
    // are separate identities.
    auto localId = users_->UserForIdentity(provider, claims->subject, settings_.now());
    if (!localId) return Error(500, "INTERNAL", "the user store failed");
    return Session(*localId, provider, true);
}

AuthReply AuthService::Refresh(std::string_view body) {
    const Json request = Json::parse(body, nullptr, false);
    if (!request.is_object()) return Error(400, "INVALID_ARGUMENT", "the body must be a JSON object");
    const std::string refreshToken = TextField(request, "refreshToken");
    if (refreshToken.empty() || refreshToken.size() > kLongestToken) {
        return Error(400, "INVALID_ARGUMENT", "refreshToken is missing or too long");
    }
    // The lookup uses the same hash that Session stored; changing HashToken would make existing
    // refresh tokens unknown.
    const auto localId = users_->UserForRefreshToken(HashToken(refreshToken));
    if (!localId) return Error(401, "UNAUTHENTICATED", "the refresh token is not valid");
    const auto providers = users_->Providers(*localId);
    // A user without a linked provider is an anonymous one; otherwise the first provider is named
    // in the new ID token.
    const std::string provider = providers.empty() ? "anonymous" : providers.front();
    // The client gets back the refresh token it sent, and just the ID token is new.
    Json answer = {{"localId", *localId},
                   {"idToken", IdTokenFor(*localId, provider)},
                   {"refreshToken", refreshToken},
                   {"expiresIn", std::to_string(settings_.tokenLifetime)},
                   {"providerId", provider}};
    return {200, Dump(answer)};
}

// Stands in for a provider's sign-in. Handle has already made sure that emulation is on, so this
// method does not check it again.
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
    // The result is meant as input to SignInWithIdp, which asks for the kind "emulator". Issued at
    // 1000 with the default setting, it expires at 1300.
    const std::string token = signer_.Sign({.subject = subject, .provider = provider, .kind = "emulator",
                                            .issuedAt = now, .expiresAt = now + settings_.emulatorTokenLifetime});
    return {200, Dump(Json{{"idToken", token}, {"providerId", provider}})};
}

std::optional<std::string> AuthService::VerifyIdToken(std::string_view idToken) const {
    auto claims = signer_.Verify(idToken, "id", settings_.now());
    if (!claims) return std::nullopt;
    {
        // A shared lock lets verifications run side by side; DeleteUser takes the exclusive one.
        std::shared_lock lock(revokedMutex_);
        if (!revoked_.empty()) {
            auto it = revoked_.find(claims->subject);
            // For a user deleted at 5000, tokens issued at 4990 or 5000 are refused. Equality
            // counts as before, since times are whole seconds and the order within one is unknown.
            if (it != revoked_.end() && claims->issuedAt <= it->second) return std::nullopt;
        }
    }
    return std::move(claims->subject);
}

// The scheme is matched exactly, including case and the space. Extra spaces around the token are
// trimmed, so "Bearer   abc " verifies "abc", and a header with nothing left is refused.
std::optional<std::string> AuthService::VerifyAuthorization(std::string_view header) const {
    constexpr std::string_view kScheme = "Bearer ";
    if (!header.starts_with(kScheme)) return std::nullopt;
    header.remove_prefix(kScheme.size());
    while (!header.empty() && header.front() == ' ') header.remove_prefix(1);
    while (!header.empty() && header.back() == ' ') header.remove_suffix(1);
    if (header.empty()) return std::nullopt;
    return VerifyIdToken(header);
}

void AuthService::DeleteUser(const std::string& localId) {
    // The store goes first so that refresh tokens are gone before the time is taken; in the
    // reverse order a refresh in between could issue an ID token later than the recorded deletion.
    users_->DeleteUser(localId);
    const std::int64_t now = settings_.now();
    std::unique_lock lock(revokedMutex_);
    // A deletion at 1000 with a lifetime of 3600 is dropped once the time passes 4600, when the
    // tokens it blocked have expired. This keeps the map from growing with each deletion.
    std::erase_if(revoked_, [&](const auto& entry) { return entry.second + settings_.tokenLifetime < now; });
    revoked_[localId] = now;
}

} // namespace atl::server
