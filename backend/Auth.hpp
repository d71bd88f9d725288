#pragma once

#include "backend/AsyncTask.hpp"
#include "backend/Credential.hpp"
#include "backend/User.hpp"

#include <memory>
#include <optional>

namespace atl::backend {

/// The hosted authentication service. Operations finish on the service's own
/// thread; callers hand the completions to the main loop. Thread-safe.
class Auth {
public:
    virtual ~Auth() = default;

    /// The signed-in user, or none.
    [[nodiscard]] virtual std::optional<User> CurrentUser() const = 0;
    /// Signs in with a provider credential; yields the signed-in user.
    [[nodiscard]] virtual std::shared_ptr<AsyncTask<User>> SignInWithCredentialAsync(Credential credential) = 0;
    /// Signs in anonymously; yields the signed-in user.
    [[nodiscard]] virtual std::shared_ptr<AsyncTask<User>> SignInAnonymouslyAsync() = 0;
    /// Forgets the signed-in user, here and in the kept credentials.
    virtual void SignOut() = 0;

    /// The instance the program installed (HTTP or embedded server). Never
    /// null: before one is installed, every sign-in faults.
    [[nodiscard]] static std::shared_ptr<Auth> DefaultInstance();
    /// Installs the default instance; null restores the one without a backend.
    static void SetDefaultInstance(std::shared_ptr<Auth> auth);
};

} // namespace atl::backend
