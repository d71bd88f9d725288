#pragma once

#include <string>
#include <vector>

namespace atl::backend {

/// One provider entry of a user, for example "google.com" or "apple.com".
struct UserInfo {
    std::string providerId;

    bool operator==(const UserInfo&) const = default;
};

/// A user of the hosted authentication. An anonymous user has no provider entries.
struct User {
    /// The account identifier the game server knows the player by.
    std::string userId;
    std::vector<UserInfo> providerData;

    /// The last provider entry's identifier, or the empty text.
    [[nodiscard]] std::string LastProviderId() const {
        return providerData.empty() ? std::string() : providerData.back().providerId;
    }

    bool operator==(const User&) const = default;
};

} // namespace atl::backend
