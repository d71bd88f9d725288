#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace atl::backend {

/// Credential state of an Apple user identifier (numbers fixed by the plug-in).
enum class AppleCredentialState { Revoked = 0, Authorized = 1, NotFound = 2, Transferred = 3 };

/// Authorization error codes of Sign in with Apple.
enum class AppleAuthorizationErrorCode {
    Unknown = 1000,
    Canceled = 1001,
    InvalidResponse = 1002,
    NotHandled = 1003,
    Failed = 1004,
};

[[nodiscard]] std::string_view AppleCredentialStateName(AppleCredentialState state);
[[nodiscard]] std::string_view AppleAuthorizationErrorCodeName(AppleAuthorizationErrorCode code);

/// An error answer of the plug-in.
struct AppleError {
    AppleAuthorizationErrorCode code = AppleAuthorizationErrorCode::Unknown;
    std::string description;
};

/// A credential answer: an Apple ID credential (user identifier, identity
/// token and authorization code bytes) or another kind (a password credential).
struct AppleCredential {
    bool isAppleIdCredential = false;
    std::string user;
    std::vector<std::uint8_t> identityToken;
    std::vector<std::uint8_t> authorizationCode;
};

/// The Sign in with Apple manager of the platform plug-in. Its answers are
/// delivered from Update (the per-frame pump), so on the main loop.
class AppleAuthManager {
public:
    using CredentialCallback = std::function<void(const AppleCredential&)>;
    using ErrorCallback = std::function<void(const AppleError&)>;
    using StateCallback = std::function<void(AppleCredentialState)>;

    virtual ~AppleAuthManager() = default;

    virtual void Update() = 0;
    /// Null removes the handler.
    virtual void SetCredentialsRevokedCallback(std::function<void(const std::string&)> callback) = 0;
    /// Quick login with the hashed nonce and no state.
    virtual void QuickLogin(const std::string& nonce, CredentialCallback onCredential, ErrorCallback onError) = 0;
    /// Full login with Apple ID, no extra scopes, the hashed nonce.
    virtual void LoginWithAppleId(const std::string& nonce, CredentialCallback onCredential,
                                  ErrorCallback onError) = 0;
    virtual void GetCredentialState(const std::string& userId, StateCallback onState, ErrorCallback onError) = 0;
};

/// Whether this platform has Sign in with Apple, and its manager.
class AppleAuthPlatform {
public:
    virtual ~AppleAuthPlatform() = default;
    [[nodiscard]] virtual bool IsCurrentPlatformSupported() const = 0;
    [[nodiscard]] virtual std::unique_ptr<AppleAuthManager> CreateManager() = 0;

    /// The platform in use: on the desktop, one without Sign in with Apple.
    [[nodiscard]] static std::shared_ptr<AppleAuthPlatform> Current();
    /// Null restores the desktop one.
    static void SetCurrent(std::shared_ptr<AppleAuthPlatform> platform);
};

} // namespace atl::backend
