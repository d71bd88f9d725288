#pragma once

#include "backend/AsyncTask.hpp"
#include "backend/GoogleSignInUser.hpp"

#include <memory>
#include <optional>
#include <string>

namespace atl::backend {

/// The Google sign-in plug-in: a process-wide configuration and silent or
/// interactive sign-in yielding an ID token. Operations finish on the
/// plug-in's own thread.
class GoogleSignIn {
public:
    struct Configuration {
        bool requestIdToken = true;
        std::string webClientId;
    };

    virtual ~GoogleSignIn() = default;

    [[nodiscard]] virtual std::optional<Configuration> GetConfiguration() const = 0;
    virtual void SetConfiguration(Configuration configuration) = 0;
    /// Signs in without asking the player; fails when that is not possible.
    [[nodiscard]] virtual std::shared_ptr<AsyncTask<GoogleSignInUser>> SignInSilently() = 0;
    /// Signs in, asking the player where the platform does.
    [[nodiscard]] virtual std::shared_ptr<AsyncTask<GoogleSignInUser>> SignIn() = 0;

    /// The installed plug-in; never null (before one is installed, every sign-in faults).
    [[nodiscard]] static std::shared_ptr<GoogleSignIn> DefaultInstance();
    /// Null restores the one that always faults.
    static void SetDefaultInstance(std::shared_ptr<GoogleSignIn> instance);
};

} // namespace atl::backend
