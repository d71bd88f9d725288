#pragma once

#include "backend/GoogleSignIn.hpp"
#include "backend/HttpSender.hpp"

#include <memory>
#include <mutex>
#include <string>

namespace atl::engine {
class CredentialStore;
}

namespace atl::backend {

/// Google sign-in on the desktop: the game server's emulated provider
/// (POST {base}/auth/emulator/idToken) issues the ID token for the configured
/// account name. The silent sign-in succeeds only when that account signed in
/// on this device before (remembered in the credential store under
/// "GoogleSignInAccount"). Make it with std::make_shared.
class EmulatedGoogleSignIn final : public GoogleSignIn,
                                   public std::enable_shared_from_this<EmulatedGoogleSignIn> {
public:
    static constexpr const char* StoreKey = "GoogleSignInAccount";

    /// `store` must outlive this plug-in.
    EmulatedGoogleSignIn(std::shared_ptr<HttpSender> client, std::string baseUrl, std::string accountName,
                         engine::CredentialStore& store);

    /// The operating-system user name, the default account.
    [[nodiscard]] static std::string DefaultAccountName();

    std::optional<Configuration> GetConfiguration() const override;
    void SetConfiguration(Configuration configuration) override;
    std::shared_ptr<AsyncTask<GoogleSignInUser>> SignInSilently() override;
    std::shared_ptr<AsyncTask<GoogleSignInUser>> SignIn() override;

private:
    std::shared_ptr<HttpSender> client_;
    std::string baseUrl_;
    std::string accountName_;
    engine::CredentialStore& store_;
    mutable std::mutex mutex_;
    std::optional<Configuration> configuration_;
};

} // namespace atl::backend
