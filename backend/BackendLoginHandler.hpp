#pragma once

#include "backend/AsyncTask.hpp"
#include "backend/Auth.hpp"
#include "backend/GoogleSignInUser.hpp"
#include "backend/User.hpp"
#include "engine/core/Engine.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace atl::backend {

/// The loading scene's sign-in at the hosted authentication: Google sign-in
/// then the credential sign-in, anonymous sign-in, and the credential sign-in
/// with the stored Sign in with Apple token. Each operation ends with exactly
/// one of its two notifications. Completions of the asynchronous steps are
/// acted on by the engine's main loop (its drain of work from other threads);
/// those arriving after the component is destroyed are dropped.
class BackendLoginHandler : public engine::Component {
public:
    using Notification = std::function<void()>;

    std::shared_ptr<Auth> auth;
    Notification backendLoginFail;
    Notification backendLoginSuccess;
    /// Why the last operation failed (the sign-in's own error text, never a
    /// token); empty after a success or a cancel.
    std::string failureReason;

    /// The game's Google web client identifier, a setting (empty until set).
    static void SetGoogleWebClientId(std::string id);
    [[nodiscard]] static std::string GoogleWebClientId();

    /// Silent Google sign-in (interactive after it fails), then the credential
    /// sign-in. With `useSilence` false the interactive sign-in runs at once.
    void RunBackendWithGoogleSignIn(bool useSilence, Notification finishCallback, Notification failCallback);
    void RunAnonymousLogin(Notification finishCallback, Notification failCallback);
    /// The credential sign-in with the stored "AppleToken" and "AppleNonce".
    void RunBackendWithAppleSignIn(Notification finishCallback, Notification failCallback);

private:
    engine::Coroutine RunAfterSilenceSignIn();
    void SignInWithGoogleAccount(const std::string& id, const std::string& accessToken);
    void SignInAnonymously();
    void PerformBackendAuthentication();
    void HandleSignInWithUser(const std::shared_ptr<AsyncTask<User>>& task,
                              const std::function<void(std::optional<User>)>& userCallback);
    void OnFinishAppleBackendLogin(const std::optional<User>& user);
    void BackendLoginFinish(const User& user);
    void ReportFailure(std::string reason = {});

    /// Runs `then` with the finished task on the main loop while this handler lives.
    template <class T>
    void OnMainLoop(const std::shared_ptr<AsyncTask<T>>& task,
                    std::function<void(const std::shared_ptr<AsyncTask<T>>&)> then) {
        const engine::Ref<BackendLoginHandler> self(this);
        task->ContinueOnMainLoop(engine::Engine::Current().mainLoopHandle(),
                                 [self, then](const std::shared_ptr<AsyncTask<T>>& done) {
                                     if (self) then(done);
                                 });
    }

    std::string lastError_;
};

} // namespace atl::backend
