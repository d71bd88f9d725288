#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace atl::server {

/// What a token says about its holder.
struct TokenClaims {
    /// The user id (ID tokens) or the provider subject (emulated provider tokens).
    std::string subject;
    /// "anonymous", "google.com" or "apple.com".
    std::string provider;
    /// "id" for the server's ID tokens, "emulator" for emulated provider tokens.
    /// A token of one kind is never accepted as the other.
    std::string kind;
    /// Seconds since 1970-01-01 UTC.
    std::int64_t issuedAt = 0;
    std::int64_t expiresAt = 0;
};

/// Signs and checks HS256 JSON web tokens with one secret key. Thread-safe;
/// verification never touches the store, so checking a call's bearer token
/// costs one HMAC. A client sends the same token with every call for an hour,
/// so each thread also keeps the tokens it verified lately (with their
/// claims, per signer): one seen again is compared byte for byte instead of
/// checked again, and its kind and expiry are still checked every time.
class TokenSigner {
public:
    /// `key`: the raw secret bytes (at least 32 are expected).
    explicit TokenSigner(std::string key);

    /// A compact JWT for `claims`.
    [[nodiscard]] std::string Sign(const TokenClaims& claims) const;
    /// The claims of `token` when its signature is this key's, its header
    /// says HS256, its kind is `kind` and it has not expired at `now`
    /// (seconds since 1970); none otherwise. The signature is compared in
    /// constant time.
    [[nodiscard]] std::optional<TokenClaims> Verify(std::string_view token, std::string_view kind,
                                                    std::int64_t now) const;

    /// base64url without padding, as JWTs use it.
    [[nodiscard]] static std::string Base64UrlEncode(std::string_view bytes);
    /// None for a text that is not base64url.
    [[nodiscard]] static std::optional<std::string> Base64UrlDecode(std::string_view text);

private:
    [[nodiscard]] std::string Mac(std::string_view signingInput) const;
    [[nodiscard]] std::optional<TokenClaims> Check(std::string_view token) const;
    std::string key_;
    /// Tells this key's verified tokens from another signer's in the
    /// threads' caches; copies share it, as they share the key.
    std::uint64_t id_;
};

} // namespace atl::server
