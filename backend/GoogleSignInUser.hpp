#pragma once

#include <string>

namespace atl::backend {

/// A Google account as the sign-in plug-in yields it. The ID token is a secret.
struct GoogleSignInUser {
    std::string accountName;
    std::string idToken;
};

} // namespace atl::backend
