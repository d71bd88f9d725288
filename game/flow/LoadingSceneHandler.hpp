#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/Text.hpp"
#include "game/flow/LoadingState.hpp"
#include "game/flow/UITextPopUpFacade.hpp"
#include "game/gateway/GeneralEventArgs.hpp"

#include <functional>
#include <string>

namespace atl::game {

class GameController;

/// The loading scene's component: creates the state machine, shows the terms
/// of use on the first start, offers the sign-in buttons (or re-runs the
/// remembered method) once the state machine asks for a sign-in, and reports
/// the sign-in's end. While the loading scene is up it is also the gateway's
/// general result handler and shows the maintenance message. The sign-in
/// handlers themselves are reached through FlowConnections.
class LoadingSceneHandler : public engine::Component {
public:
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
    /// Shows only the Google button.
    void SetLoginButton();
    /// Re-runs the remembered sign-in method, or shows the buttons.
    void CheckPreviousLogin();
    void BackendSignIn();

    void OnClickAppleSignIn();
    void OnClickGoogleSignIn();
    void OnClickEditorSignIn();
    void OnClickAnonymousSignIn();
    void OnClickConfrimTermOfUse();

    void OnFinishAppleSignIn();
    void OnFailAppleSignIn();
    void OnFinishBackendLogin();
    /// Offers the buttons again, so a failed or canceled sign-in can be retried.
    void OnFailBackendLogin();

    /// The general result handler while this scene is active: shows the
    /// maintenance message for a maintenance answer.
    void GeneralErrorHandle(const std::string& result);
    /// Shows that the login call failed (no game server configured, or the
    /// call faulted) with a button that sends the login again.
    void OnLoginFailed(const GeneralEventArgs& args);
    /// Declared for the screens' sake; does nothing.
    void ShowErrorMessagePopup(std::function<void()> onClick, const std::string& text);

    /// True on a Chinese device (Traditional Chinese or Chinese).
    [[nodiscard]] static bool IsChineseDevice();

    static constexpr const char* kAgreeTermOfUse = "AgreeTermOfUse";

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    [[nodiscard]] bool IsRetry() const { return loadingState == LoadingState::BackendLogin_Complete; }
    void RetryLogin() const;

    engine::Ref<GameController> controller_;
};

} // namespace atl::game
