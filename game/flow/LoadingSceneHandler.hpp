#pragma once

#include "backend/AppleSignInHandler.hpp"
#include "backend/BackendLoginHandler.hpp"
#include "backend/WebLoginHandler.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/Text.hpp"
#include "game/flow/LoadingState.hpp"
#include "game/flow/UITextPopUpFacade.hpp"
#include "game/gateway/GeneralEventArgs.hpp"

#include <functional>
#include <string>
#include <vector>

namespace atl::game {

class GameController;

/// The loading scene's component: creates the state machine, shows the terms
/// of use on the first start, offers the sign-in buttons (or re-runs the
/// remembered method) once the state machine asks for a sign-in, and reports
/// the sign-in's end. While the loading scene is up it is also the gateway's
/// general result handler and shows the maintenance message.
///
/// The sign-in handlers sit on this scene's objects (their completions are
/// acted on in their own Update). `BackendSignIn` runs the method the player
/// chose (Google, anonymous, or the hosted sign-in with the Apple token); a
/// method that succeeds is remembered in "LoginMethod"; a failed or canceled
/// sign-in offers the buttons again. Without a game server the sign-in is not
/// tried and the pop-up says that none is configured. The developer sign-in is
/// offered only when enabled (`SetDeveloperSignIn`, the `--developer` flag).
class LoadingSceneHandler : public engine::Component {
public:
    engine::Ref<backend::AppleSignInHandler> AppleSignIn;
    engine::Ref<backend::BackendLoginHandler> BackendLogin;
    /// Not used by the flow.
    engine::Ref<backend::WebLoginHandler> WebLogin;
    /// The waiting message, shown while something runs.
    engine::Ref<engine::Text> HintMessage;
    /// The group that holds the sign-in buttons.
    engine::Ref<engine::GameObject> LoginButtons;
    engine::Ref<engine::GameObject> AppleSignInButton;
    engine::Ref<engine::GameObject> GoogleSignInButton;
    engine::Ref<engine::GameObject> EditorSignInButton;
    engine::Ref<engine::GameObject> AnonymouseSignInButton;
    /// The message pop-up of this scene.
    engine::Ref<UITextPopUpFacade> TextPopup;
    LoadingState loadingState = LoadingState::None;
    bool isAppleLogin = false;
    bool isAnonymousLogin = false;
    /// The terms-of-use panel and its Chinese and English texts.
    engine::Ref<engine::GameObject> TermOfUse;
    engine::Ref<engine::GameObject> Agree_Zh;
    engine::Ref<engine::GameObject> Agree_EN;

    /// Runs the entry actions of `state`, then stores it (so a switch made by
    /// those actions is overwritten by this one).
    void SwitchState(LoadingState state);
    /// Shows only the Google button (and the developer button when the
    /// developer sign-in is enabled).
    void SetLoginButton();
    /// Re-runs the remembered sign-in method, or shows the buttons.
    void CheckPreviousLogin();
    /// The hosted sign-in of the chosen method: the Apple token after a Sign in
    /// with Apple, anonymous after the guest button, Google otherwise.
    void BackendSignIn();

    void OnClickAppleSignIn();
    void OnClickGoogleSignIn();
    void OnClickEditorSignIn();
    void OnClickAnonymousSignIn();
    void OnClickConfrimTermOfUse();

    void OnFinishAppleSignIn();
    /// Offers the buttons again.
    void OnFailAppleSignIn();
    /// Remembers the method in "LoginMethod" and hands the login on.
    void OnFinishBackendLogin();
    /// Offers the buttons again, so a failed or canceled sign-in can be retried.
    void OnFailBackendLogin();

    /// The general result handler while this scene is active: shows the
    /// maintenance message for a maintenance answer.
    void GeneralErrorHandle(const std::string& result);
    /// Shows that the login call failed (no game server configured, or the
    /// call faulted) with a button that sends the login again, or that the
    /// server refused it, with a button that offers the sign-in again.
    void OnLoginFailed(const GeneralEventArgs& args);
    /// Shows that a call the start needs failed, with a button that sends
    /// the calls of that phase again.
    void OnStartupFailed(const std::string& what);
    /// Declared for the screens' sake; does nothing.
    void ShowErrorMessagePopup(std::function<void()> onClick, const std::string& text);

    /// True on a Chinese device (Traditional Chinese or Chinese).
    [[nodiscard]] static bool IsChineseDevice();

    static constexpr const char* kAgreeTermOfUse = "AgreeTermOfUse";

    /// Whether the developer sign-in (no hosted sign-in, the developer account)
    /// is offered. Off unless the program was started with --developer.
    static void SetDeveloperSignIn(bool enabled);
    [[nodiscard]] static bool DeveloperSignIn();

    /// The desktop's keys, read each frame unless a text field has the
    /// keyboard: the front-most panel takes them. On the pop-up (drawn above
    /// everything) Escape and Enter press its buttons; on the terms of use
    /// Enter confirms them (Escape does not: it is no agreement); the sign-in
    /// buttons are a choice with no default.
    void OnPressEscape();
    void OnPressEnter();

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    [[nodiscard]] bool IsRetry() const { return loadingState == LoadingState::BackendLogin_Complete; }
    void RetryLogin() const;
    /// False (and the no-server pop-up shown) when the gateway has no game server.
    bool HasGameServer();
    /// The buttons again after a failed sign-in: the usual ones and the button
    /// of the method that failed, when this device offers it.
    void OfferButtonsAgain(const engine::Ref<engine::GameObject>& failedButton);
    /// A notification for a sign-in handler. One that arrives while an entry
    /// action runs (a sign-in that ends at once) waits for this component's
    /// next Update, so the outer SwitchState cannot overwrite the state it set.
    std::function<void()> Notification(void (LoadingSceneHandler::*method)());

    engine::Ref<GameController> controller_;
    int switchDepth_ = 0;
    std::vector<std::function<void()>> deferred_;
};

} // namespace atl::game
