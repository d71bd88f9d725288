/*
 * Holds the process-wide Apple sign-in platform in a mutex-guarded slot and turns the sign-in
 * enums into names. Until another platform is installed, callers get a desktop one that reports no
 * support and creates no manager.
 */
#include "backend/AppleAuthManager.hpp"

#include <mutex>
#include <utility>

namespace atl::backend {
namespace {

class DesktopApplePlatform final : public AppleAuthPlatform {
public:
    bool IsCurrentPlatformSupported() const override { return false; }
    std::unique_ptr<AppleAuthManager> CreateManager() override { return nullptr; }
};

std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<AppleAuthPlatform>& Slot() {
    static std::shared_ptr<AppleAuthPlatform> slot;
    return slot;
}

} // namespace

std::string_view AppleCredentialStateName(AppleCredentialState state) {
    switch (state) {
    case AppleCredentialState::Revoked: return "Revoked";
    case AppleCredentialState::Authorized: return "Authorized";
    case AppleCredentialState::NotFound: return "NotFound";
    case AppleCredentialState::Transferred: return "Transferred";
    }
    // Reached only by a value outside the listed enumerators, such as one cast from an integer.
    return "Unknown";
}

std::string_view AppleAuthorizationErrorCodeName(AppleAuthorizationErrorCode code) {
    switch (code) {
    case AppleAuthorizationErrorCode::Unknown: return "Unknown";
    case AppleAuthorizationErrorCode::Canceled: return "Canceled";
    case AppleAuthorizationErrorCode::InvalidResponse: return "InvalidResponse";
    case AppleAuthorizationErrorCode::NotHandled: return "NotHandled";
    case AppleAuthorizationErrorCode::Failed: return "Failed";
    }
    return "Unknown";
}

// The default is created on first request, under the lock, so concurrent first callers share one
// object. The returned shared_ptr keeps the platform alive even if it is replaced meanwhile.
std::shared_ptr<AppleAuthPlatform> AppleAuthPlatform::Current() {
    std::lock_guard lock(Mutex());
    if (!Slot()) Slot() = std::make_shared<DesktopApplePlatform>();
    return Slot();
}

void AppleAuthPlatform::SetCurrent(std::shared_ptr<AppleAuthPlatform> platform) {
    std::lock_guard lock(Mutex());
    // Passing null restores the desktop default, so the slot is not left empty.
    Slot() = platform ? std::move(platform) : std::make_shared<DesktopApplePlatform>();
}

} // namespace atl::backend
