#pragma once

#include <string>

namespace atl::backend {

/// What a credential sign-in presents: a provider's ID token (with the raw
/// nonce it was bound to, for Apple) and an optional access token. Holds
/// secrets: never log one.
struct Credential {
    std::string providerId;
    std::string idToken;
    std::string rawNonce;
    std::string accessToken;

    /// A Google credential from a Google ID token and access token.
    [[nodiscard]] static Credential Google(std::string idToken, std::string accessToken) {
        return {"google.com", std::move(idToken), {}, std::move(accessToken)};
    }
    /// An OAuth credential (Sign in with Apple: provider "apple.com").
    [[nodiscard]] static Credential OAuth(std::string providerId, std::string idToken,
                                          std::string rawNonce, std::string accessToken) {
        return {std::move(providerId), std::move(idToken), std::move(rawNonce), std::move(accessToken)};
    }
};

} // namespace atl::backend
