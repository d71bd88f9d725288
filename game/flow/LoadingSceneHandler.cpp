/*
 * Drives the loading scene from the terms of use to a finished sign-in, then shows what came of
 * the login that GameController sends. SwitchState runs a state's entry actions, and Update polls
 * the controller's state to move on. Sign-in buttons, or the method kept in Prefs, lead to
 * BackendSignIn, whose result comes back through Notification and, on success, hands over to the
 * controller. Failures open a pop-up whose button either offers the sign-in buttons again or
 * repeats the controller's call. Callbacks given to other objects hold a Ref and look it up when
 * called, since the scene may be gone by then.
 */
#include "game/flow/LoadingSceneHandler.hpp"

#include "backend/HttpAuth.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Prefs.hpp"
#include "engine/input/Input.hpp"
#include "engine/json/JsonReader.hpp"
#include "game/flow/GameController.hpp"
#include "game/flow/LoadingTexts.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "records/gateway/ServerRespond.hpp"
#include "records/tables/DeviceLanguage.hpp"
#include "records/tables/GlobalDefine.hpp"

#include <atomic>

namespace atl::game {

using engine::Prefs;

namespace {

// A Ref that yields no object is skipped, so callers need not check whether the scene has a given
// button or panel.
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (auto* o = object.Get()) o->SetActive(active);
}
// Switches the label's whole game object, not just its text component.
void SetActive(const engine::Ref<engine::Text>& label, bool active) {
    if (auto* l = label.Get()) l->gameObject().SetActive(active);
}

// Shared by the whole process and off until set. GameController::SendLogin reads it too, before it
// falls back to the configured account.
std::atomic<bool> developerSignIn{false};

} // namespace

void LoadingSceneHandler::SetDeveloperSignIn(bool enabled) { developerSignIn = enabled; }
bool LoadingSceneHandler::DeveloperSignIn() { return developerSignIn; }

// Picks between the two sets of texts. Both language values count here, whereas
// GameController::SendLogin tests for ChineseTraditional alone when it chooses the language number
// for the login.
bool LoadingSceneHandler::IsChineseDevice() {
    const SystemLanguage language = DeviceLanguage::Get();
    return language == SystemLanguage::ChineseTraditional || language == SystemLanguage::Chinese;
}

void LoadingSceneHandler::Start() {
    SwitchState(LoadingState::Init);
    SetLoginButton();
    // Only the key's presence counts, not its value. It is written when the player confirms, so
    // the panel returns at each start until then.
    if (!Prefs::HasKey(kAgreeTermOfUse)) {
        const bool chinese = IsChineseDevice();
        SetActive(TermOfUse, true);
        SetActive(Agree_Zh, chinese);
        SetActive(Agree_EN, !chinese);
    } else {
        SetActive(TermOfUse, false);
    }
}

// The controller outlives this scene. With the callbacks emptied, its own tests for a set callback
// skip the call.
void LoadingSceneHandler::OnDestroy() {
    if (auto* controller = controller_.Get()) {
        controller->LoginFailedCallback = nullptr;
        controller->StartupFailedCallback = nullptr;
    }
}

// Runs the entry actions first and stores the state last, so the actions still see the old
// loadingState. Calls can nest: ChooseLogin may start a kept sign-in, which switches to
// BackendLogin inside it. switchDepth_ counts the open calls so that Notification can tell when a
// result arrives in the middle of one.
void LoadingSceneHandler::SwitchState(LoadingState state) {
    ++switchDepth_;
    switch (state) {
    case LoadingState::Init: {
        GameController::ResetStatus();
        GameController* controller = GameController::TryGet();
        controller_ = controller;
        if (controller) {
            engine::Ref<LoadingSceneHandler> self(this);
            controller->LoginFailedCallback = [self](const GeneralEventArgs& args) {
                if (auto* handler = self.Get()) handler->OnLoginFailed(args);
            };
            controller->StartupFailedCallback = [self](const std::string& what) {
                if (auto* handler = self.Get()) handler->OnStartupFailed(what);
            };
            // The callbacks above are in place before the controller starts. A controller that has
            // already left None is not started again.
            if (controller->GetGameState() == GameState::None) controller->SetGameState(GameState::Init);
        }
        SetActive(LoginButtons, false);
        SetActive(HintMessage, true);
        if (auto* gateway = RTDBConnection::TryGet()) {
            engine::Ref<LoadingSceneHandler> self(this);
            // Holds for the loading phase only: GameController puts its own handler here when it
            // enters Gameplay.
            gateway->GeneralErrorHandleCallback = [self](const std::string& result) {
                if (auto* handler = self.Get()) handler->GeneralErrorHandle(result);
            };
        }
        break;
    }
    case LoadingState::ChooseLogin:
        CheckPreviousLogin();
        SetActive(HintMessage, false);
        break;
    case LoadingState::BackendLogin:
        SetActive(LoginButtons, false);
        SetActive(HintMessage, true);
        BackendSignIn();
        break;
    case LoadingState::BackendLogin_Complete:
        if (auto* controller = controller_.Get()) {
            // Signed in again after the server refused the login: send it again.
            if (controller->GetGameState() == GameState::LoginRTDB) controller->RetryLogin();
            else controller->LoginAccountComplete();
        }
        break;
    case LoadingState::None:
    case LoadingState::Init_Complete:
    case LoadingState::ChooseLogin_Complete: break;
    }
    --switchDepth_;
    // In a nested switch the outer call stores last. A kept Google sign-in thus ends as
    // ChooseLogin although BackendLogin's actions ran; Update does nothing in either state, and
    // the sign-in's result moves things on.
    loadingState = state;
}

// Wraps a result method so that it is dropped once this handler is gone, and put off while
// SwitchState is running. Example: a kept sign-in that finishes at once reports at depth 2. Run
// there, it would store BackendLogin_Complete, and the two outer calls would then overwrite it
// with BackendLogin and ChooseLogin. Queued, it runs at the next Update, at depth 0.
std::function<void()> LoadingSceneHandler::Notification(void (LoadingSceneHandler::*method)()) {
    engine::Ref<LoadingSceneHandler> self(this);
    return [self, method] {
        auto* handler = self.Get();
        if (!handler) return;
        if (handler->switchDepth_ > 0) {
            handler->deferred_.push_back([self, method] {
                if (auto* h = self.Get()) (h->*method)();
            });
            return;
        }
        (handler->*method)();
    };
}

void LoadingSceneHandler::Update() {
    if (!deferred_.empty()) {
        // The list is taken out before it is run, because a notification may start work that
        // queues another one. That one waits for the next frame instead of changing the list being
        // walked.
        auto deferred = std::move(deferred_);
        deferred_.clear();
        for (auto& notify : deferred) notify();
    }
    if (!engine::Input::keyboardTakenThisFrame()) {
        if (engine::Input::GetKeyDown(engine::Key::Escape)) OnPressEscape();
        else if (engine::Input::GetKeyDown(engine::Key::Return)) OnPressEnter();
    }
    GameController* controller = controller_.Get();
    switch (loadingState) {
    case LoadingState::Init:
        // The controller reaches LoginAccount by its own step, a little over a second after Init.
        // This state waits for that, then passes through Init_Complete and enters ChooseLogin on
        // the following frame.
        if (controller && controller->GetGameState() == GameState::LoginAccount)
            SwitchState(LoadingState::Init_Complete);
        break;
    case LoadingState::Init_Complete: SwitchState(LoadingState::ChooseLogin); break;
    case LoadingState::ChooseLogin_Complete: SwitchState(LoadingState::BackendLogin); break;
    case LoadingState::BackendLogin_Complete: {
        // Polled each frame because maintenance at login changes only the controller's state and
        // calls nothing here. The buttons show during ServerMaintain and vanish again as soon as a
        // new login puts the controller in LoginRTDB.
        const bool maintain = controller && controller->GetGameState() == GameState::ServerMaintain;
        SetActive(LoginButtons, maintain);
        SetActive(HintMessage, !maintain);
        break;
    }
    default: break;
    }
}

void LoadingSceneHandler::OnPressEscape() {
    if (auto* popup = TextPopup.Get(); popup && popup->IsOpen()) popup->OnPressEscape();
}

// An open pop-up takes the key alone. Without the return, the same press would also accept the
// terms behind it.
void LoadingSceneHandler::OnPressEnter() {
    if (auto* popup = TextPopup.Get(); popup && popup->IsOpen()) {
        popup->OnPressEnter();
        return;
    }
    if (const auto* terms = TermOfUse.Get(); terms && terms->activeSelf()) OnClickConfrimTermOfUse();
}

// Puts the buttons back to their basic set. Apple and anonymous sign-in stay hidden unless
// OfferButtonsAgain shows the one that just failed.
void LoadingSceneHandler::SetLoginButton() {
    SetActive(AppleSignInButton, false);
    SetActive(EditorSignInButton, DeveloperSignIn());
    SetActive(AnonymouseSignInButton, false);
    SetActive(GoogleSignInButton, true);
}

// Repeats the method stored by the last successful sign-in as if its button had been clicked. With
// nothing stored, or a value that matches none of the three, the player gets the buttons.
void LoadingSceneHandler::CheckPreviousLogin() {
    const std::string method = Prefs::GetString(GlobalDefine::LoginMethodName);
    if (method == GlobalDefine::AppleLoginString) {
        OnClickAppleSignIn();
    } else if (method == GlobalDefine::AnonymouseString) {
        OnClickAnonymousSignIn();
    } else if (method == GlobalDefine::GoogleLoginString) {
        OnClickGoogleSignIn();
    } else {
        SetActive(LoginButtons, true);
    }
}

// Tells whether the gateway was initialised, which GameController leaves out when no server is
// configured. On false the player has already been told, so callers just return.
bool LoadingSceneHandler::HasGameServer() {
    if (auto* gateway = RTDBConnection::TryGet(); gateway && gateway->isInit) return true;
    // Signing in is pointless without a server to log in to; the button of
    // the pop-up offers the sign-in again for when one has been set up.
    engine::Log::Warning("LoadingSceneHandler: no game server is configured; not signing in");
    if (auto* popup = TextPopup.Get()) {
        engine::Ref<LoadingSceneHandler> self(this);
        popup->Show(
            IsChineseDevice() ? LoadingTexts::kNoServerZh : LoadingTexts::kNoServerEn,
            [self] {
                if (auto* handler = self.Get()) handler->OfferButtonsAgain(nullptr);
            },
            nullptr, true, true, false);
    }
    return false;
}

// Picks the provider from the two flags, so they must be set before BackendLogin is entered.
// Google is the case where neither is set.
void LoadingSceneHandler::BackendSignIn() {
    if (!HasGameServer()) return;
    auto* login = BackendLogin.Get();
    if (!login) {
        engine::Log::Error("LoadingSceneHandler: no BackendLoginHandler in the loading scene");
        return;
    }
    auto finish = Notification(&LoadingSceneHandler::OnFinishBackendLogin);
    auto fail = Notification(&LoadingSceneHandler::OnFailBackendLogin);
    if (isAppleLogin) {
        login->RunBackendWithAppleSignIn(std::move(finish), std::move(fail));
    } else if (isAnonymousLogin) {
        login->RunAnonymousLogin(std::move(finish), std::move(fail));
    } else {
        login->RunBackendWithGoogleSignIn(true, std::move(finish), std::move(fail));
    }
}

// Sends the login again without a new sign-in. The controller acts on it only in LoginAccount or
// ServerMaintain.
void LoadingSceneHandler::RetryLogin() const {
    if (auto* controller = controller_.Get()) controller->LoginAccountComplete();
}

void LoadingSceneHandler::OnClickGoogleSignIn() {
    if (IsRetry()) return RetryLogin();
    isAppleLogin = false;
    isAnonymousLogin = false;
    SwitchState(LoadingState::BackendLogin);
}

void LoadingSceneHandler::OnClickAnonymousSignIn() {
    if (IsRetry()) return RetryLogin();
    isAppleLogin = false;
    isAnonymousLogin = true;
    SwitchState(LoadingState::BackendLogin);
}

void LoadingSceneHandler::OnClickAppleSignIn() {
    if (IsRetry()) return RetryLogin();
    // Checked here as well as in BackendSignIn, because Apple's own step runs first and would
    // otherwise ask the player for nothing.
    if (!HasGameServer()) return;
    auto* apple = AppleSignIn.Get();
    if (!apple) {
        engine::Log::Error("LoadingSceneHandler: no AppleSignInHandler in the loading scene");
        return;
    }
    // The buttons stay away while Sign in with Apple runs, so it cannot start twice.
    SetActive(LoginButtons, false);
    SetActive(HintMessage, true);
    apple->Init();
    apple->RunAppleSignIn(Notification(&LoadingSceneHandler::OnFinishAppleSignIn),
                          Notification(&LoadingSceneHandler::OnFailAppleSignIn));
}

// Skips the backend sign-in and goes straight to the login. No method is stored, so the next start
// does not repeat it.
void LoadingSceneHandler::OnClickEditorSignIn() {
    if (IsRetry()) return RetryLogin();
    if (!DeveloperSignIn()) {
        // The button is hidden then; nothing else may log in without a sign-in.
        engine::Log::Warning("LoadingSceneHandler: the developer sign-in is not enabled");
        return;
    }
    SetActive(LoginButtons, false);
    SetActive(HintMessage, true);
    SwitchState(LoadingState::BackendLogin_Complete);
}

void LoadingSceneHandler::OnClickConfrimTermOfUse() {
    SetActive(TermOfUse, false);
    Prefs::SetInt(kAgreeTermOfUse, 1);
    Prefs::Save();
}

// Apple's step is only the first half: the flag now sends BackendSignIn down the Apple path. It is
// set here rather than on the click, so an abandoned attempt leaves the flags alone.
void LoadingSceneHandler::OnFinishAppleSignIn() {
    isAppleLogin = true;
    isAnonymousLogin = false;
    SwitchState(LoadingState::BackendLogin);
}

void LoadingSceneHandler::OnFailAppleSignIn() { OfferButtonsAgain(AppleSignInButton); }

void LoadingSceneHandler::OnFinishBackendLogin() {
    // The next start signs in the same way without asking.
    const std::string_view method = isAppleLogin       ? GlobalDefine::AppleLoginString
                                    : isAnonymousLogin ? GlobalDefine::AnonymouseString
                                                       : GlobalDefine::GoogleLoginString;
    Prefs::SetString(GlobalDefine::LoginMethodName, method);
    Prefs::Save();
    SwitchState(LoadingState::BackendLogin_Complete);
}

void LoadingSceneHandler::OnFailBackendLogin() {
    // Google needs no button passed, since SetLoginButton shows it anyway.
    OfferButtonsAgain(isAppleLogin ? AppleSignInButton : isAnonymousLogin ? AnonymouseSignInButton : nullptr);
    // The buttons alone do not say that anything went wrong, nor what.
    auto* popup = TextPopup.Get();
    if (!popup) return;
    const bool chinese = IsChineseDevice();
    const auto* login = BackendLogin.Get();
    const std::string reason = login ? login->failureReason : std::string();
    // Searching backwards from position 0 can match only at the very start, so this is a "begins
    // with" test. A reason that holds the marker further on counts as an ordinary failure.
    const bool storeProblem = reason.rfind(backend::HttpAuth::kStoreProblem, 0) == 0;
    std::string text = storeProblem ? (chinese ? LoadingTexts::kStoreProblemZh : LoadingTexts::kStoreProblemEn)
                                    : (chinese ? LoadingTexts::kSignInFailedZh : LoadingTexts::kSignInFailedEn);
    if (!reason.empty()) text += "\n(" + engine::Log::Outside(reason, 160) + ")";
    popup->Show(text, nullptr, nullptr, true, true, false);
}

void LoadingSceneHandler::OnStartupFailed(const std::string& what) {
    engine::Log::Warning("LoadingSceneHandler: the start stopped: " + what + " failed; offering a retry");
    SetActive(HintMessage, false);
    auto* popup = TextPopup.Get();
    if (!popup) return;
    // The button needs the controller, not this handler, so it captures a copy of that Ref.
    engine::Ref<GameController> controller = controller_;
    // Maintenance that began after the login is no loading fault: said as
    // the login's maintenance is, and the button tries again all the same.
    const bool maintenance = controller.Get() && controller->StartupMetMaintenance();
    const bool chinese = IsChineseDevice();
    popup->Show(
        maintenance ? (chinese ? LoadingTexts::kMaintainZh : LoadingTexts::kMaintainEn)
                    : (chinese ? LoadingTexts::kStartupFailedZh : LoadingTexts::kStartupFailedEn),
        [controller] {
            // Repeats the phase that stopped. In InitTable, for example, both the tables and their
            // texts are requested again.
            if (auto* c = controller.Get()) c->RetryStartup();
        },
        nullptr, true, true, false);
}

void LoadingSceneHandler::OfferButtonsAgain(const engine::Ref<engine::GameObject>& failedButton) {
    engine::Log::Warning("LoadingSceneHandler: sign-in failed; offering the sign-in buttons again");
    SetLoginButton();
    // The player may want to try the same way again; Apple only where the
    // device has Sign in with Apple.
    const bool appleOffered = AppleSignIn.Get() && AppleSignIn->HasManager();
    if (failedButton.Get() && (failedButton.Get() != AppleSignInButton.Get() || appleOffered))
        failedButton->SetActive(true);
    SetActive(HintMessage, false);
    SetActive(LoginButtons, true);
    // Set directly, because SwitchState(ChooseLogin) would run CheckPreviousLogin and could start
    // the kept sign-in again at once. Leaving BackendLogin_Complete also stops Update from hiding
    // the buttons on the next frame.
    loadingState = LoadingState::ChooseLogin;
}

void LoadingSceneHandler::GeneralErrorHandle(const std::string& result) {
    // Other codes show nothing here; a failed login or start-up call is reported through the
    // controller's two callbacks.
    if (CodeOf(json::Read<ServerRespond>(result)) != ServerRespondCode::ServerMaintain) return;
    if (auto* popup = TextPopup.Get())
        popup->Show(IsChineseDevice() ? LoadingTexts::kMaintainZh : LoadingTexts::kMaintainEn, nullptr, nullptr,
                    true, true, false);
}

// Sorts the failure by what can help. A refusal, or a sign-in that was turned down, leads back to
// the buttons; other failures keep the sign-in and send the same login again.
void LoadingSceneHandler::OnLoginFailed(const GeneralEventArgs& args) {
    auto* popup = TextPopup.Get();
    if (!popup) return;
    const bool chinese = IsChineseDevice();
    // Success means only that the call itself did not fail. SendLogin also reports it when there
    // is no user to log in as, and that needs a new sign-in too.
    if (args.Is(RTDBResult::Success)) {
        // The server answered and said no: signing in again (perhaps another
        // way) is the way out; the login goes again once that succeeds.
        engine::Ref<LoadingSceneHandler> self(this);
        popup->Show(
            chinese ? LoadingTexts::kLoginRefusedZh : LoadingTexts::kLoginRefusedEn,
            [self] {
                if (auto* handler = self.Get()) handler->OfferButtonsAgain(nullptr);
            },
            nullptr, true, true, false);
        return;
    }
    if (args.ErrorStatus == "UNAUTHENTICATED" || args.ErrorStatus == "PERMISSION_DENIED") {
        // Reached, and the sign-in itself was turned down: a retry of the same
        // login cannot help, a new sign-in can.
        engine::Ref<LoadingSceneHandler> self(this);
        popup->Show(
            chinese ? LoadingTexts::kLoginUnauthorizedZh : LoadingTexts::kLoginUnauthorizedEn,
            [self] {
                if (auto* handler = self.Get()) handler->OfferButtonsAgain(nullptr);
            },
            nullptr, true, true, false);
        return;
    }
    const bool noServer = args.Is(RTDBResult::NotInit);
    const char* text = noServer ? (chinese ? LoadingTexts::kNoServerZh : LoadingTexts::kNoServerEn)
                                : (chinese ? LoadingTexts::kLoginFailedZh : LoadingTexts::kLoginFailedEn);
    engine::Ref<GameController> controller = controller_;
    popup->Show(
        text,
        [controller] {
            // Works because a failed login leaves the controller in LoginRTDB, the one state in
            // which its RetryLogin acts.
            if (auto* c = controller.Get()) c->RetryLogin();
        },
        nullptr, true, true, false);
}

void LoadingSceneHandler::ShowErrorMessagePopup(std::function<void()>, const std::string&) {}

} // namespace atl::game
