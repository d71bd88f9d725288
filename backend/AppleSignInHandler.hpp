#pragma once

#include "backend/AppleAuthManager.hpp"
#include "backend/NonceGenerator.hpp"
#include "engine/core/Component.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace atl::backend {

/// Sign in with Apple: reuses a still-authorized earlier sign-in, else a quick
/// login, else the full login, each with a fresh nonce. The Apple user
/// identifier, identity token and raw nonce are kept in the protected
/// credential store (never in prefs, never in a log line) for the later
/// credential sign-in of BackendLoginHandler. Answers come from the manager's
/// per-frame pump, so on the main loop. Where the platform has no Sign in with
/// Apple (the desktop) there is no manager and RunAppleSignIn fails at once.
class AppleSignInHandler : public engine::Component {
public:
    using Notification = std::function<void()>;

    static constexpr const char* AppleSignInKeyRoot = "AppleKey";
    static constexpr const char* AppleSignInTokenRoot = "AppleToken";
    static constexpr const char* AppleSignInNonce = "AppleNonce";

    Notification AppleSignInCallback;
    Notification AppleSignInFailCallback;

    void Init();
    void RunAppleSignIn(Notification callback, Notification failCallback);

    void CheckCredentialStatusForUserId(const std::string& appleUserId);
    void AttemptQuickLogin();
    void SignInWithApple();
    void OnFinishAppleSignIn();

    /// `length` characters of the nonce set from the cryptographic source (or
    /// the one set for tests). A length of 0 or less gives none, with `error`
    /// set to "Expected nonce to have positive length".
    [[nodiscard]] static std::optional<std::string> GenerateRandomString(int length, std::string* error = nullptr);
    [[nodiscard]] static std::string GenerateSHA256NonceFromRawNonce(const std::string& rawNonce);
    /// Replaces the random byte source; null restores the cryptographic one.
    static void SetRandomByteSource(NonceGenerator::ByteSource source);

    [[nodiscard]] bool HasManager() const { return appleAuthManager_ != nullptr; }

protected:
    void Update() override;

private:
    /// Keeps the three values of an Apple ID credential; false when the store failed.
    bool StoreCredential(const AppleCredential& credential, const std::string& rawNonce);
    /// The end of a login that gave an Apple ID credential: success once its
    /// values are kept, failure when they could not be.
    void KeepAndFinish(const AppleCredential& credential, const std::string& rawNonce);
    void ReportFailure();
    /// A fresh raw nonce, or none (failure already reported).
    std::optional<std::string> NewRawNonce();

    std::unique_ptr<AppleAuthManager> appleAuthManager_;
};

} // namespace atl::backend
