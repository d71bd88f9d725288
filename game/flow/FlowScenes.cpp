#include "game/flow/FlowScenes.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/flow/LoadingSceneHandler.hpp"
#include "game/flow/LoadingTexts.hpp"
#include "game/flow/RestartController.hpp"
#include "game/flow/UITextPopUpFacade.hpp"

#include <functional>

namespace atl::game {

using engine::Button;
using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Text;
using engine::TextAnchor;
using engine::Vec2;

namespace {

constexpr Color kBackground{0.11f, 0.36f, 0.52f, 1};
constexpr Color kPanel{0.98f, 0.96f, 0.90f, 1};  // opaque: text beneath must not show through
constexpr Color kShade{0, 0, 0, 0.55f};
constexpr Color kButton{0.95f, 0.67f, 0.22f, 1};
constexpr Color kDark{0.15f, 0.15f, 0.18f, 1};
constexpr Color kLight{1, 1, 1, 1};

/// A user-interface object centred at `position` (canvas units from the
/// parent's centre) with `size`.
GameObject* Box(const char* name, GameObject* parent, Vec2 position, Vec2 size) {
    GameObject* object = GameObject::Create(name, &parent->transform());
    auto* rect = object->AddComponent<RectTransform>();
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return object;
}

/// A user-interface object that fills its parent.
GameObject* Fill(const char* name, GameObject* parent) {
    GameObject* object = GameObject::Create(name, &parent->transform());
    object->AddComponent<RectTransform>()->Stretch();
    return object;
}

Text* Label(GameObject* object, std::string text, int size, Color color, TextAnchor alignment) {
    auto* label = object->AddComponent<Text>(std::move(text));
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetAlignment(alignment);
    label->SetRaycastTarget(false);
    return label;
}

Button* MakeButton(const char* name, GameObject* parent, Vec2 position, std::string caption,
                   std::function<void()> onClick) {
    GameObject* object = Box(name, parent, position, {360, 64});
    object->AddComponent<Image>()->SetColor(kButton);
    auto* button = object->AddComponent<Button>();
    Label(Fill("Text", object), std::move(caption), 26, kDark, TextAnchor::MiddleCenter);
    button->onClick().AddListener(std::move(onClick));
    return button;
}

/// A click handler that calls `method` on the handler while it lives.
std::function<void()> Calls(LoadingSceneHandler* handler, void (LoadingSceneHandler::*method)()) {
    engine::Ref<LoadingSceneHandler> ref(handler);
    return [ref, method] {
        if (auto* h = ref.Get()) (h->*method)();
    };
}

UITextPopUpFacade* BuildPopup(GameObject* canvas) {
    GameObject* object = Fill("TextPopup", canvas);
    object->AddComponent<Image>()->SetColor(kShade); // catches taps around the pop-up
    auto* popup = object->AddComponent<UITextPopUpFacade>();
    auto* background = object->AddComponent<Button>();

    GameObject* panel = Box("LayoutBackground", object, {0, 0}, {720, 320});
    panel->AddComponent<Image>()->SetColor(kPanel);
    popup->LayoutBackground = panel->GetComponent<RectTransform>();
    popup->content = Label(Box("content", panel, {0, 50}, {640, 180}), "", 28, kDark, TextAnchor::MiddleCenter);
    popup->yesButton = MakeButton("yesButton", panel, {-190, -100}, "Yes", [] {});
    popup->noButton = MakeButton("noButton", panel, {190, -100}, "No", [] {});
    popup->OneButton = MakeButton("OneButton", panel, {0, -100}, "OK", [] {});
    popup->ConnectButtons();
    engine::Ref<UITextPopUpFacade> ref(popup);
    background->onClick().AddListener([ref] {
        // Every pop-up of this scene is opened with backgroundClose false and
        // its button is the player's only way on (a retry, the buttons again).
        // A tap beside the panel that forgot that callback would leave the
        // scene waiting with nothing to press, so such a tap is ignored here.
        if (auto* p = ref.Get(); p && p->backgroundClose) p->OnClickBackground();
    });
    object->SetActive(false);
    return popup;
}

void BuildLoadingScene(engine::Scene&) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    auto* handler = canvas->AddComponent<LoadingSceneHandler>();
    // The sign-in handlers act on their completions in their own Update, so
    // they live on this scene's always-active root.
    handler->AppleSignIn = canvas->AddComponent<backend::AppleSignInHandler>();
    handler->BackendLogin = canvas->AddComponent<backend::BackendLoginHandler>();
    handler->WebLogin = canvas->AddComponent<backend::WebLoginHandler>();

    Fill("Background", canvas)->AddComponent<Image>()->SetColor(kBackground);
    Label(Box("Title", canvas, {0, 220}, {800, 120}), "atoll", 96, kLight, TextAnchor::MiddleCenter);

    handler->HintMessage =
        Label(Box("HintMessage", canvas, {0, -260}, {800, 60}), LoadingTexts::kWaiting, 30, kLight,
              TextAnchor::MiddleCenter);

    GameObject* buttons = Box("LoginButtons", canvas, {0, -120}, {400, 320});
    handler->LoginButtons = buttons;
    handler->AppleSignInButton =
        &MakeButton("AppleSignInButton", buttons, {0, 120}, "Sign in with Apple",
                    Calls(handler, &LoadingSceneHandler::OnClickAppleSignIn))
             ->gameObject();
    handler->GoogleSignInButton =
        &MakeButton("GoogleSignInButton", buttons, {0, 40}, "Sign in with Google",
                    Calls(handler, &LoadingSceneHandler::OnClickGoogleSignIn))
             ->gameObject();
    handler->EditorSignInButton =
        &MakeButton("EditorSignInButton", buttons, {0, -40}, "Developer sign-in",
                    Calls(handler, &LoadingSceneHandler::OnClickEditorSignIn))
             ->gameObject();
    handler->AnonymouseSignInButton =
        &MakeButton("AnonymouseSignInButton", buttons, {0, -120}, "Play as guest",
                    Calls(handler, &LoadingSceneHandler::OnClickAnonymousSignIn))
             ->gameObject();

    GameObject* terms = Fill("TermOfUse", canvas);
    terms->AddComponent<Image>()->SetColor(kShade); // holds taps off the buttons beneath
    handler->TermOfUse = terms;
    GameObject* termsPanel = Box("Panel", terms, {0, 0}, {900, 500});
    termsPanel->AddComponent<Image>()->SetColor(kPanel);
    handler->Agree_Zh =
        &Label(Box("Agree_Zh", termsPanel, {0, 60}, {820, 300}), LoadingTexts::kTermsZh, 28, kDark,
              TextAnchor::UpperLeft)
            ->gameObject();
    handler->Agree_EN =
        &Label(Box("Agree_EN", termsPanel, {0, 60}, {820, 300}), LoadingTexts::kTermsEn, 28, kDark,
              TextAnchor::UpperLeft)
            ->gameObject();
    MakeButton("ConfirmButton", termsPanel, {0, -180}, "Confirm / 確認",
               Calls(handler, &LoadingSceneHandler::OnClickConfrimTermOfUse));

    handler->TextPopup = BuildPopup(canvas);
}

void BuildRestartScene(engine::Scene&) {
    // Up for a few frames only: the loading scene's background, so the way
    // back to the sign-in does not flash.
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    Fill("Background", canvas)->AddComponent<Image>()->SetColor(kBackground);
    GameObject::Create("RestartController")->AddComponent<RestartController>();
}

void BuildMainScene(engine::Scene&) {
    // Stands in for the island and its screens until they build this scene.
    GameObject::Create("MainScene (empty until the world is built)");
}

} // namespace

void RegisterFlowScenes(engine::Engine& engine) {
    engine.RegisterScene(kLoadingScenePath, BuildLoadingScene);
    engine.RegisterScene(kRestartScenePath, BuildRestartScene);
    if (!engine.HasScene(kMainScenePath)) engine.RegisterScene(kMainScenePath, BuildMainScene);
}

} // namespace atl::game
