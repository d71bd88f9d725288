/*
 * Takes a sign-in through up to three steps: the state of the stored Apple user, quick login, then
 * full login, with the answer to one deciding whether the next is needed. RunAppleSignIn stores
 * the two notifications, and OnFinishAppleSignIn or ReportFailure ends the run by clearing both
 * and calling the matching one. Init has to run first because it creates the manager, and Update
 * has to keep running because the answers are delivered from it. A login gives the manager the
 * hash of a nonce, while the raw nonce goes into the credential store beside the token for the
 * backend sign-in.
 */
#include "backend/AppleSignInHandler.hpp"

#include "backend/Auth.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/CredentialStore.hpp"

#include <mutex>
#include <utility>

namespace atl::backend {
namespace {

std::mutex& SourceMutex() {
    static std::mutex mutex;
    return mutex;
}

NonceGenerator::ByteSource& SourceSlot() {
    // Built on first use, so static objects elsewhere that ask for a nonce during start-up still
    // find a source. Callers hold SourceMutex while they touch it.
    static NonceGenerator::ByteSource source = NonceGenerator::CryptographicSource();
    return source;
}

std::string ErrorDetail(const AppleError& error) {
    return std::string(AppleAuthorizationErrorCodeName(error.code)) + " " + error.description;
}

} // namespace

void AppleSignInHandler::SetRandomByteSource(NonceGenerator::ByteSource source) {
    std::lock_guard lock(SourceMutex());
    SourceSlot() = source ? std::move(source) : NonceGenerator::CryptographicSource();
}

std::optional<std::string> AppleSignInHandler::GenerateRandomString(int length, std::string* error) {
    // The source is copied under the lock and run outside it, so generating does not hold up
    // SetRandomByteSource; a source set meanwhile counts from the next call.
    NonceGenerator::ByteSource source;
    {
        std::lock_guard lock(SourceMutex());
        source = SourceSlot();
    }
    return NonceGenerator::GenerateRandomString(length, source, error);
}

std::string AppleSignInHandler::GenerateSHA256NonceFromRawNonce(const std::string& rawNonce) {
    return NonceGenerator::Sha256Hex(rawNonce);
}

void AppleSignInHandler::Init() {
    auto platform = AppleAuthPlatform::Current();
    // Leaving here keeps the manager null, which RunAppleSignIn and SignInWithApple turn into a
    // reported failure.
    if (!platform->IsCurrentPlatformSupported()) return;
    appleAuthManager_ = platform->CreateManager();
    if (appleAuthManager_) {
        // A revocation starts the full login directly, since the stored sign-in no longer holds.
        // The handler stays set until OnFinishAppleSignIn removes it.
        appleAuthManager_->SetCredentialsRevokedCallback([this](const std::string&) { SignInWithApple(); });
    }
}

void AppleSignInHandler::Update() {
    if (appleAuthManager_) appleAuthManager_->Update();
}

void AppleSignInHandler::ReportFailure() {
    // Both members are emptied before the call, so a notification that starts another sign-in can
    // store new ones without their being wiped afterwards. A moved-from std::function has an
    // unspecified state, hence the explicit null.
    auto fail = std::move(AppleSignInFailCallback);
    AppleSignInFailCallback = nullptr;
    AppleSignInCallback = nullptr;
    if (fail) fail();
}

void AppleSignInHandler::OnFinishAppleSignIn() {
    if (appleAuthManager_) appleAuthManager_->SetCredentialsRevokedCallback(nullptr);
    auto success = std::move(AppleSignInCallback);
    AppleSignInCallback = nullptr;
    AppleSignInFailCallback = nullptr;
    if (success) success();
}

void AppleSignInHandler::RunAppleSignIn(Notification callback, Notification failCallback) {
    // Stored before the manager check, so that ReportFailure reaches this caller's failCallback
    // even when there is no manager.
    AppleSignInCallback = std::move(callback);
    AppleSignInFailCallback = std::move(failCallback);
    if (!appleAuthManager_) {
        engine::Log::Warning("Sign in with Apple is not supported on this platform");
        ReportFailure();
        return;
    }
    if (auto user = Auth::DefaultInstance()->CurrentUser()) {
        std::string provider = user->LastProviderId();
        auto key = engine::CredentialStore::Default().Get(AppleSignInKeyRoot);
        // The state check needs a stored Apple user and either an empty userId or "apple.com" as
        // the last provider. With userId "u1", provider "google.com" and a stored key, the run
        // goes to quick login instead.
        if ((user->userId.empty() || provider == "apple.com") && key) {
            CheckCredentialStatusForUserId(*key);
            return;
        }
    }
    AttemptQuickLogin();
}

void AppleSignInHandler::CheckCredentialStatusForUserId(const std::string& appleUserId) {
    appleAuthManager_->GetCredentialState(
        appleUserId,
        [this](AppleCredentialState state) {
            engine::Log::Debug("Apple auth state : " + std::string(AppleCredentialStateName(state)));
            switch (state) {
            case AppleCredentialState::Revoked:
            case AppleCredentialState::NotFound: {
                std::string error;
                // Forgetting the user keeps a later run from checking the same dead identifier.
                // The token and nonce entries stay until StoreCredential overwrites them, and a
                // failed delete is logged without stopping the login.
                if (!engine::CredentialStore::Default().Delete(AppleSignInKeyRoot, &error)) {
                    engine::Log::Warning("Could not delete the stored Apple user: " + error);
                }
                SignInWithApple();
                break;
            }
            // No new credential arrives on this path, so the token and nonce stored by the earlier
            // login are the ones left for the backend.
            case AppleCredentialState::Authorized: OnFinishAppleSignIn(); break;
            case AppleCredentialState::Transferred:
                // The account moved to another team: nothing to sign in with.
                // Neither notification would come, so the player gets the
                // buttons back instead of waiting for ever.
                engine::Log::Warning("The Apple account was transferred; sign in again");
                ReportFailure();
                break;
            }
        },
        [this](const AppleError& error) {
            engine::Log::Error("Error while trying to get credential state " + ErrorDetail(error));
            ReportFailure();
        });
}

std::optional<std::string> AppleSignInHandler::NewRawNonce() {
    std::string error;
    // On failure the run has already been ended by ReportFailure, so callers just return;
    // reporting again there would be redundant.
    auto nonce = GenerateRandomString(32, &error);
    if (!nonce) {
        engine::Log::Error("Could not make a nonce: " + error);
        ReportFailure();
    }
    return nonce;
}

bool AppleSignInHandler::StoreCredential(const AppleCredential& credential, const std::string& rawNonce) {
    auto& store = engine::CredentialStore::Default();
    // The range constructor takes the length from the vector, so a zero byte would not cut the
    // token short.
    std::string token(credential.identityToken.begin(), credential.identityToken.end());
    std::string error;
    // The chain stops at the first write that fails, so the logged error belongs to that write and
    // the remaining values are not attempted.
    if (store.Set(AppleSignInKeyRoot, credential.user, &error) &&
        store.Set(AppleSignInTokenRoot, token, &error) && store.Set(AppleSignInNonce, rawNonce, &error)) {
        return true;
    }
    engine::Log::Error("Could not keep the Apple sign-in: " + error);
    return false;
}

void AppleSignInHandler::KeepAndFinish(const AppleCredential& credential, const std::string& rawNonce) {
    if (StoreCredential(credential, rawNonce)) OnFinishAppleSignIn();
    else ReportFailure();
}

void AppleSignInHandler::AttemptQuickLogin() {
    auto rawNonce = NewRawNonce();
    if (!rawNonce) return;
    // The manager sees the hash, while the callback carries its own copy of the raw nonce, because
    // the local one is gone by the time the answer comes.
    appleAuthManager_->QuickLogin(
        GenerateSHA256NonceFromRawNonce(*rawNonce),
        [this, raw = *rawNonce](const AppleCredential& credential) {
            if (!credential.isAppleIdCredential) {
                // A stored password instead of an Apple ID: not a sign-in we
                // can use, so fall through to the full one.
                engine::Log::Warning("Quick Login gave no Apple ID credential");
                SignInWithApple();
                return;
            }
            KeepAndFinish(credential, raw);
        },
        [this](const AppleError& error) {
            // A cancel changes the log level but not the path: either way the full login follows,
            // with a nonce of its own.
            if (error.code == AppleAuthorizationErrorCode::Canceled) {
                engine::Log::Debug("User cancel");
            } else {
                engine::Log::Warning("Quick Login Failed " + ErrorDetail(error));
            }
            SignInWithApple();
        });
}

void AppleSignInHandler::SignInWithApple() {
    // Checked here as well because this method is public and can be entered without going through
    // RunAppleSignIn.
    if (!appleAuthManager_) {
        ReportFailure();
        return;
    }
    auto rawNonce = NewRawNonce();
    if (!rawNonce) return;
    appleAuthManager_->LoginWithAppleId(
        GenerateSHA256NonceFromRawNonce(*rawNonce),
        [this, raw = *rawNonce](const AppleCredential& credential) {
            if (!credential.isAppleIdCredential) {
                engine::Log::Warning("Sign in with Apple gave no Apple ID credential");
                ReportFailure();
                return;
            }
            KeepAndFinish(credential, raw);
        },
        [this](const AppleError& error) {
            engine::Log::Warning("Sign in with Apple failed " + ErrorDetail(error));
            ReportFailure();
        });
}

} // namespace atl::backend
