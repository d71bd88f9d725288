#include "game/flow/LoadingSceneHandler.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Prefs.hpp"
#include "engine/json/JsonReader.hpp"
#include "game/flow/FlowConnections.hpp"
#include "game/flow/GameController.hpp"
#include "game/flow/LoadingTexts.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "game/gateway/ServerRespond.hpp"
#include "game/tables/DeviceLanguage.hpp"
#include "game/tables/GlobalDefine.hpp"

namespace atl::game {

using engine::Prefs;

namespace {

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (auto* o = object.Get()) o->SetActive(active);
}
void SetActive(const engine::Ref<engine::Text>& label, bool active) {
    if (auto* l = label.Get()) l->gameObject().SetActive(active);
}

} // namespace

bool LoadingSceneHandler::IsChineseDevice() {
    const SystemLanguage language = DeviceLanguage::Get();
    return language == SystemLanguage::ChineseTraditional || language == SystemLanguage::Chinese;
}

void LoadingSceneHandler::Start() {
    SwitchState(LoadingState::Init);
    SetLoginButton();
    if (!Prefs::HasKey(kAgreeTermOfUse)) {
        const bool chinese = IsChineseDevice();
        SetActive(TermOfUse, true);
        SetActive(Agree_Zh, chinese);
        SetActive(Agree_EN, !chinese);
    } else {
        SetActive(TermOfUse, false);
    }
}

void LoadingSceneHandler::OnDestroy() {
    if (auto* controller = controller_.Get()) controller->LoginFailedCallback = nullptr;
}

void LoadingSceneHandler::SwitchState(LoadingState state) {
    switch (state) {
    case LoadingState::Init: {
        GameController::ResetStatus();
        GameController* controller = GameController::Instance();
        controller_ = controller;
        if (controller) {
            engine::Ref<LoadingSceneHandler> self(this);
            controller->LoginFailedCallback = [self](const GeneralEventArgs& args) {
                if (auto* handler = self.Get()) handler->OnLoginFailed(args);
            };
            if (controller->GetGameState() == GameState::None) controller->SetGameState(GameState::Init);
        }
        SetActive(LoginButtons, false);
        SetActive(HintMessage, true);
        if (auto* gateway = RTDBConnection::Instance()) {
            engine::Ref<LoadingSceneHandler> self(this);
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
        if (auto* controller = controller_.Get()) controller->LoginAccountComplete();
        break;
    case LoadingState::None:
    case LoadingState::Init_Complete:
    case LoadingState::ChooseLogin_Complete: break;
    }
    loadingState = state;
}

void LoadingSceneHandler::Update() {
    GameController* controller = controller_.Get();
    switch (loadingState) {
    case LoadingState::Init:
        if (controller && controller->GetGameState() == GameState::LoginAccount)
            SwitchState(LoadingState::Init_Complete);
        break;
    case LoadingState::Init_Complete: SwitchState(LoadingState::ChooseLogin); break;
    case LoadingState::ChooseLogin_Complete: SwitchState(LoadingState::BackendLogin); break;
    case LoadingState::BackendLogin_Complete: {
        const bool maintain = controller && controller->GetGameState() == GameState::ServerMaintain;
        SetActive(LoginButtons, maintain);
        SetActive(HintMessage, !maintain);
        break;
    }
    default: break;
    }
}

void LoadingSceneHandler::SetLoginButton() {
    SetActive(AppleSignInButton, false);
    SetActive(EditorSignInButton, false);
    SetActive(AnonymouseSignInButton, false);
    SetActive(GoogleSignInButton, true);
}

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

void LoadingSceneHandler::BackendSignIn() {
    auto& run = FlowConnections::Current().runBackendSignIn;
    if (!run) return;
    engine::Ref<LoadingSceneHandler> self(this);
    run(
        true,
        [self] {
            if (auto* handler = self.Get()) handler->OnFinishBackendLogin();
        },
        [self] {
            if (auto* handler = self.Get()) handler->OnFailBackendLogin();
        });
}

void LoadingSceneHandler::RetryLogin() const {
    if (auto* controller = controller_.Get()) controller->LoginAccountComplete();
}

void LoadingSceneHandler::OnClickGoogleSignIn() {
    if (IsRetry()) return RetryLogin();
    SwitchState(LoadingState::BackendLogin);
}

void LoadingSceneHandler::OnClickAnonymousSignIn() {
    if (IsRetry()) return RetryLogin();
    isAnonymousLogin = true;
    SwitchState(LoadingState::BackendLogin);
}

void LoadingSceneHandler::OnClickAppleSignIn() {
    if (IsRetry()) return RetryLogin();
    auto& run = FlowConnections::Current().runAppleSignIn;
    if (!run) return;
    engine::Ref<LoadingSceneHandler> self(this);
    run(
        [self] {
            if (auto* handler = self.Get()) handler->OnFinishAppleSignIn();
        },
        [self] {
            if (auto* handler = self.Get()) handler->OnFailAppleSignIn();
        });
}

void LoadingSceneHandler::OnClickEditorSignIn() {
    if (IsRetry()) return RetryLogin();
    SetActive(LoginButtons, false);
    SetActive(HintMessage, true);
    SwitchState(LoadingState::BackendLogin_Complete);
}

void LoadingSceneHandler::OnClickConfrimTermOfUse() {
    SetActive(TermOfUse, false);
    Prefs::SetInt(kAgreeTermOfUse, 1);
    Prefs::Save();
}

void LoadingSceneHandler::OnFinishAppleSignIn() {
    isAppleLogin = true;
    SwitchState(LoadingState::BackendLogin);
}

void LoadingSceneHandler::OnFailAppleSignIn() {}

void LoadingSceneHandler::OnFinishBackendLogin() { SwitchState(LoadingState::BackendLogin_Complete); }

void LoadingSceneHandler::OnFailBackendLogin() {
    engine::Log::Warning("LoadingSceneHandler: sign-in failed; offering the sign-in buttons again");
    SetActive(HintMessage, false);
    SetActive(LoginButtons, true);
    loadingState = LoadingState::ChooseLogin;
}

void LoadingSceneHandler::GeneralErrorHandle(const std::string& result) {
    if (CodeOf(json::Read<ServerRespond>(result)) != ServerRespondCode::ServerMaintain) return;
    if (auto* popup = TextPopup.Get())
        popup->Show(IsChineseDevice() ? LoadingTexts::kMaintainZh : LoadingTexts::kMaintainEn, nullptr, nullptr,
                    true, true, false);
}

void LoadingSceneHandler::OnLoginFailed(const GeneralEventArgs& args) {
    auto* popup = TextPopup.Get();
    if (!popup) return;
    const bool chinese = IsChineseDevice();
    const bool noServer = args.Is(RTDBResult::NotInit);
    const char* text = noServer ? (chinese ? LoadingTexts::kNoServerZh : LoadingTexts::kNoServerEn)
                                : (chinese ? LoadingTexts::kLoginFailedZh : LoadingTexts::kLoginFailedEn);
    engine::Ref<GameController> controller = controller_;
    popup->Show(
        text,
        [controller] {
            if (auto* c = controller.Get()) c->RetryLogin();
        },
        nullptr, true, true, false);
}

void LoadingSceneHandler::ShowErrorMessagePopup(std::function<void()>, const std::string&) {}

} // namespace atl::game
