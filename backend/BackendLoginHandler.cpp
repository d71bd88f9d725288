/*
 * Runs Google, Apple and anonymous sign-ins against the authentication service and reports through
 * one stored pair of notifications. Task answers pass through OnMainLoop, so the steps that follow
 * them run on the main loop. The Google path turns an ID token from the silent or interactive
 * sign-in into a service credential. The Apple path reads the token and nonce that
 * AppleSignInHandler stored, so that sign-in has to finish first. The pair is shared by all paths,
 * so starting a second run before the first ends replaces the first caller's notifications.
 */
#include "backend/BackendLoginHandler.hpp"

#include "backend/Analytics.hpp"
#include "backend/AppleSignInHandler.hpp"
#include "backend/GoogleSignIn.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/CredentialStore.hpp"

#include <mutex>
#include <utility>

namespace atl::backend {
namespace {

std::mutex& SettingMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& WebClientIdSlot() {
    static std::string id;
    return id;
}

} // namespace

void BackendLoginHandler::SetGoogleWebClientId(std::string id) {
    std::lock_guard lock(SettingMutex());
    WebClientIdSlot() = std::move(id);
}

std::string BackendLoginHandler::GoogleWebClientId() {
    std::lock_guard lock(SettingMutex());
    // The copy is made while the lock is held, so the caller's string is unaffected by a later
    // SetGoogleWebClientId.
    return WebClientIdSlot();
}

void BackendLoginHandler::ReportFailure(std::string reason) {
    // Set before the notification runs, so the failure callback can already read it.
    failureReason = std::move(reason);
    // Cleared first: each operation reports once, even if the notice starts another.
    auto fail = std::move(backendLoginFail);
    backendLoginFail = nullptr;
    backendLoginSuccess = nullptr;
    if (fail) fail();
}

void BackendLoginHandler::BackendLoginFinish(const User&) {
    // Removes the text of an earlier failed run before the success callback can look at it.
    failureReason.clear();
    auto success = std::move(backendLoginSuccess);
    backendLoginSuccess = nullptr;
    backendLoginFail = nullptr;
    if (success) success();
}

void BackendLoginHandler::RunBackendWithGoogleSignIn(bool useSilence, Notification finishCallback,
                                                     Notification failCallback) {
    auth = Auth::DefaultInstance();
    backendLoginSuccess = std::move(finishCallback);
    backendLoginFail = std::move(failCallback);

    auto google = GoogleSignIn::DefaultInstance();
    // A configuration already present is kept, so the web client identifier matters here only if
    // it was set before this first use.
    if (!google->GetConfiguration()) {
        google->SetConfiguration({true, GoogleWebClientId()});
    }
    if (!useSilence) {
        // The interactive step is a coroutine, so this call returns before that sign-in has begun.
        StartCoroutine(RunAfterSilenceSignIn());
        return;
    }
    OnMainLoop<GoogleSignInUser>(google->SignInSilently(), [this](const auto& task) {
        engine::Log::Debug("Silent Sign In : ");
        // Neither a cancel nor a fault of the silent attempt ends the run; both lead to the
        // interactive sign-in, and the notifications stay stored for it.
        if (task->IsCanceled()) {
            engine::Log::Debug("task cancel : ");
            StartCoroutine(RunAfterSilenceSignIn());
        } else if (task->IsFaulted()) {
            engine::Log::Debug("silence sign in task is fault: " + task->ErrorText());
            StartCoroutine(RunAfterSilenceSignIn());
        } else {
            engine::Log::Debug("silenceSignIn success : ");
            SignInWithGoogleAccount(task->Result().idToken, "");
        }
    });
}

engine::Coroutine BackendLoginHandler::RunAfterSilenceSignIn() {
    // Every route to the interactive sign-in passes through this 0.1 second wait, including the
    // one with useSilence false.
    co_await engine::WaitForSeconds(0.1f);
    OnMainLoop<GoogleSignInUser>(GoogleSignIn::DefaultInstance()->SignIn(), [this](const auto& task) {
        if (task->IsCanceled()) {
            engine::Log::Debug("Formal sign in error cancel : " + task->ErrorText());
            // The empty reason marks a cancel, while a fault passes on its error text. A user who
            // closes the dialog therefore leaves failureReason empty.
            ReportFailure();
        } else if (task->IsFaulted()) {
            engine::Log::Debug("Formal sign in error faulted : " + task->ErrorText());
            ReportFailure(task->ErrorText());
        } else {
            engine::Log::Debug("Formal sign in success");
            SignInWithGoogleAccount(task->Result().idToken, "");
        }
    });
}

void BackendLoginHandler::SignInWithGoogleAccount(const std::string& id, const std::string& accessToken) {
    if (!auth) auth = Auth::DefaultInstance();
    OnMainLoop<User>(auth->SignInWithCredentialAsync(Credential::Google(id, accessToken)), [this](const auto& task) {
        if (task->IsCanceled()) {
            engine::Log::Error("SignInWithCredentialAsync was canceled.");
            ReportFailure();
        } else if (task->IsFaulted()) {
            engine::Log::Error("SignInWithCredentialAsync encountered an error: " + task->ErrorText());
            ReportFailure(task->ErrorText());
        } else {
            // The identifier comes from the service's current user, not from the task's result,
            // and analytics is left alone when it is empty.
            if (auto user = auth->CurrentUser(); user && !user->userId.empty()) {
                Analytics::SetUserId(user->userId);
            }
            BackendLoginFinish(task->Result());
        }
    });
}

void BackendLoginHandler::RunAnonymousLogin(Notification finishCallback, Notification failCallback) {
    backendLoginSuccess = std::move(finishCallback);
    backendLoginFail = std::move(failCallback);
    // SignInAnonymously uses auth without checking it, so it has to be set before that call.
    auth = Auth::DefaultInstance();
    SignInAnonymously();
}

void BackendLoginHandler::SignInAnonymously() {
    OnMainLoop<User>(auth->SignInAnonymouslyAsync(), [this](const auto& task) {
        if (task->IsCanceled()) {
            engine::Log::Error("SignInAnonymouslyAsync was canceled.");
            ReportFailure();
        } else if (task->IsFaulted()) {
            engine::Log::Error("SignInAnonymouslyAsync encountered an error: " + task->ErrorText());
            ReportFailure(task->ErrorText());
        } else {
            BackendLoginFinish(task->Result());
        }
    });
}

void BackendLoginHandler::RunBackendWithAppleSignIn(Notification finishCallback, Notification failCallback) {
    backendLoginSuccess = std::move(finishCallback);
    backendLoginFail = std::move(failCallback);
    PerformBackendAuthentication();
}

void BackendLoginHandler::PerformBackendAuthentication() {
    if (!auth) auth = Auth::DefaultInstance();
    auto& store = engine::CredentialStore::Default();
    // A missing entry becomes an empty string, so the credential can be built even when nothing
    // was stored.
    auto token = store.Get(AppleSignInHandler::AppleSignInTokenRoot).value_or("");
    auto nonce = store.Get(AppleSignInHandler::AppleSignInNonce).value_or("");
    Credential credential = Credential::OAuth("apple.com", std::move(token), std::move(nonce), "");

    if (auto user = auth->CurrentUser()) {
        // An existing Apple session ends the run without using the stored token, and the success
        // callback then runs before RunBackendWithAppleSignIn returns. A user whose last provider
        // is "google.com" goes on to the credential sign-in.
        if (!user->userId.empty() && user->LastProviderId() == "apple.com") {
            BackendLoginFinish(*user);
            return;
        }
    }
    HandleSignInWithUser(auth->SignInWithCredentialAsync(std::move(credential)),
                         [this](std::optional<User> user) { OnFinishAppleBackendLogin(user); });
}

void BackendLoginHandler::HandleSignInWithUser(const std::shared_ptr<AsyncTask<User>>& task,
                                               const std::function<void(std::optional<User>)>& userCallback) {
    OnMainLoop<User>(task, [this, userCallback](const auto& done) {
        // Stays empty for both a cancel and a fault; lastError_ tells them apart, since only the
        // fault branch fills it.
        std::optional<User> user;
        if (done->IsCanceled()) {
            engine::Log::Error("Backend authentication was canceled.");
        } else if (done->IsFaulted()) {
            engine::Log::Error("Backend authentication failed: " + done->ErrorText());
            lastError_ = done->ErrorText();
        } else {
            user = done->Result();
            engine::Log::Debug("Backend authentication completed.");
            if (auto current = auth->CurrentUser(); current && !current->userId.empty()) {
                Analytics::SetUserId(current->userId);
            }
        }
        // Called for all three outcomes, because the run's notification depends on it.
        if (userCallback) userCallback(user);
    });
}

void BackendLoginHandler::OnFinishAppleBackendLogin(const std::optional<User>& user) {
    if (user) {
        BackendLoginFinish(*user);
    } else {
        // Taking the text also empties lastError_. Otherwise a fault with "timeout" followed by a
        // canceled run would report "timeout" again instead of an empty reason.
        ReportFailure(std::exchange(lastError_, {}));
    }
}

} // namespace atl::backend
