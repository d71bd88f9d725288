#pragma once

#include <functional>
#include <optional>
#include <string>

namespace atl::backend {

/// Hands out the signed-in user's ID token for the Authorization header,
/// refreshing it first when it is about to expire. Implemented by the
/// authentication client.
class IdTokenSource {
public:
    /// Receives the token, or none when no user is signed in (or the token
    /// could not be refreshed). May run on any thread, possibly at once.
    using TokenCallback = std::function<void(std::optional<std::string>)>;

    virtual ~IdTokenSource() = default;
    virtual void GetIdTokenAsync(TokenCallback callback) = 0;
};

} // namespace atl::backend
