#include "game/flow/FlowScenes.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "game/flow/LoadingSceneHandler.hpp"
#include "game/flow/UITextPopUpFacade.hpp"

namespace atl::game {

using engine::GameObject;
using engine::Transform;

namespace {

GameObject* Child(const char* name, GameObject* parent) { return GameObject::Create(name, &parent->transform()); }

void BuildLoadingScene(engine::Scene&) {
    GameObject* canvas = GameObject::Create("Canvas");
    auto* handler = canvas->AddComponent<LoadingSceneHandler>();

    handler->HintMessage = Child("HintMessage", canvas);

    GameObject* buttons = Child("LoginButtons", canvas);
    handler->LoginButtons = buttons;
    handler->AppleSignInButton = Child("AppleSignInButton", buttons);
    handler->GoogleSignInButton = Child("GoogleSignInButton", buttons);
    handler->EditorSignInButton = Child("EditorSignInButton", buttons);
    handler->AnonymouseSignInButton = Child("AnonymouseSignInButton", buttons);

    GameObject* terms = Child("TermOfUse", canvas);
    handler->TermOfUse = terms;
    handler->Agree_Zh = Child("Agree_Zh", terms);
    handler->Agree_EN = Child("Agree_EN", terms);
    Child("ConfirmButton", terms);

    GameObject* popupObject = Child("TextPopup", canvas);
    auto* popup = popupObject->AddComponent<UITextPopUpFacade>();
    popup->LayoutBackground = Child("LayoutBackground", popupObject);
    popup->content = Child("content", popupObject);
    popup->yesButton = Child("yesButton", popupObject);
    popup->noButton = Child("noButton", popupObject);
    popup->OneButton = Child("OneButton", popupObject);
    popupObject->SetActive(false);
    handler->TextPopup = popup;
}

void BuildMainScene(engine::Scene&) {
    // Stands in for the island and its screens until they build this scene.
    GameObject::Create("MainScene (empty until the world is built)");
}

} // namespace

void RegisterFlowScenes(engine::Engine& engine) {
    engine.RegisterScene(kLoadingScenePath, BuildLoadingScene);
    if (!engine.HasScene(kMainScenePath)) engine.RegisterScene(kMainScenePath, BuildMainScene);
}

} // namespace atl::game
