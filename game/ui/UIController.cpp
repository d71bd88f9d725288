/*
 * Loads screens from templates, keeps the stack of open ones and routes keys and server state to
 * them. A request by tag goes through CreateUIController, which reuses or builds the instance and
 * updates the release list; the screen's own Show and Close then call back here to change the
 * stack. UIComponent, removeList and UIStack are separate books over the same objects, so an entry
 * in one can outlive its object and lookups check for null. The front screen is found in the
 * object tree, not in the stack.
 */
#include "game/ui/UIController.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Resources.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "records/gateway/ServerRespond.hpp"
#include "game/player/PlayerPorts.hpp"
#include "game/tables/TableController.hpp"
#include "game/ui/ScreensPorts.hpp"
#include "game/ui/UITextPopUp.hpp"

#include <algorithm>

namespace atl::game {

using engine::Log;

namespace {

/// The screens' canvas lies above the island's world drawing and above
/// nothing else of the main scene.
constexpr int kScreensSortingOrder = 10;

} // namespace

UIController* UIController::CreateInActiveScene() {
    if (UIController* found = TryGet()) return found;
    engine::GameObject* object = engine::GameObject::Create("UIController");
    return object->AddComponent<UIController>();
}

std::string UIController::TemplatePath(UITAG tag) { return std::string(UIComponentPath) + EnumName(tag); }

bool UIController::HasScreen(UITAG tag) {
    engine::Engine* engine = engine::Engine::TryCurrent();
    return engine && engine->resources().FindTemplate(TemplatePath(tag)) != nullptr;
}

void UIController::OnSingletonAwake() {
    // The screens are drawn in the manager's own canvas.
    if (!gameObject().GetComponent<engine::RectTransform>()) gameObject().AddComponent<engine::RectTransform>();
    auto* canvas = gameObject().GetComponent<engine::Canvas>();
    if (!canvas) canvas = gameObject().AddComponent<engine::Canvas>();
    canvas->SetSortingOrder(kScreensSortingOrder);
}

void UIController::Init() { gameMode_ = GameMode::Normal; }

// Finds or builds the screen, then records the request in the release list. A new instance comes
// back inactive; opening it is left to its Show.
UIControllerBasic* UIController::CreateUIController(UITAG tag) {
    auto it = UIComponent.find(tag);
    if (it != UIComponent.end() && !it->second) {
        UIComponent.erase(it);  // destroyed behind the manager's back
        it = UIComponent.end();
    }
    if (it == UIComponent.end()) {
        const std::string path = TemplatePath(tag);
        auto original = engine::Resources::Load<engine::Template>(path);
        if (!original) {
            Log::Warning("UIController: no screen template at " + path);
            return nullptr;
        }
        engine::GameObject* instance = engine::Instantiate(original, &transform());
        if (!instance || !instance->GetComponent<UIControllerBasic>()) {
            Log::Error("UIController: the template at " + path + " built no screen");
            if (instance) engine::DestroyImmediate(instance);
            return nullptr;
        }
        instance->SetActive(false);
        instance->GetComponent<UIControllerBasic>()->uiTag = tag;
        it = UIComponent.emplace(tag, instance).first;
    }
    ReleaseUnuesdUI(tag);
    // The release above never takes the screen just requested.
    return it->second->GetComponent<UIControllerBasic>();
}

// The list runs from least to most recently requested, and a repeated request only moves its tag
// to the back. Cached screens are not listed, so they are not released here.
void UIController::ReleaseUnuesdUI(UITAG tag) {
    auto it = UIComponent.find(tag);
    if (it == UIComponent.end() || !it->second) return;
    const auto* screen = it->second->GetComponent<UIControllerBasic>();
    if (!screen || screen->isCache) return;
    const std::size_t n = removeList.size();
    const auto at = std::find(removeList.begin(), removeList.end(), tag);
    if (at != removeList.end()) {
        removeList.erase(at);
        removeList.push_back(tag);
        return;
    }
    removeList.push_back(tag);
    // The count was taken before the push: with 19 tags listed the new one makes 20 and nothing is
    // released; with 20 it makes 21 and one has to go.
    if (n < kMaxLoaded) return;
    // Release the least recently requested screen that is not showing: an
    // open screen destroyed under the player's finger would vanish with
    // its half-done work. (Every one of them open: keep them all for now.)
    for (auto victim = removeList.begin(); victim != removeList.end(); ++victim) {
        // The screen just requested may still be inactive, so the activity test below would not
        // protect it.
        if (*victim == tag) continue;
        auto gone = UIComponent.find(*victim);
        // A tag whose object is already gone still serves as the victim: only its bookkeeping is
        // dropped, which makes the room.
        engine::GameObject* object = gone != UIComponent.end() ? gone->second.Get() : nullptr;
        if (object && object->activeSelf()) continue;
        if (object) engine::Destroy(object);
        if (gone != UIComponent.end()) UIComponent.erase(gone);
        removeList.erase(victim);
        return;
    }
}

void UIController::PushToUIStack(UIControllerBasic* UI) {
    if (UI) UIStack.emplace_back(UI);
}

// With true the top screen is made active again. With false a StackedNormal top is hidden and also
// taken off the stack, while other types stay as they are: opening stacked B over main and stacked
// A leaves main and B. Whichever screen is current afterwards is refreshed.
void UIController::ModifyPreviousUI(bool isShow) {
    DropDeadEntries();
    if (UIStack.empty()) return;
    UIControllerBasic* top = Top();
    if (isShow) {
        top->gameObject().SetActive(true);
    } else if (top->uiType == UIType::StackedNormal) {
        UIStack.pop_back();
        top->gameObject().SetActive(false);
    }
    if (UIControllerBasic* current = CheckCurrentUI()) current->UpdatePage();
}

void UIController::RemoveFromStack() {
    if (!UIStack.empty()) UIStack.pop_back();
}

// Each screen leaves the stack before its Close, so Close does not find it current and pop a
// second entry. A StackedNormal one reactivates the screen beneath it on the way, which the next
// pass then closes.
void UIController::PopAllFromUIStack() {
    while (!UIStack.empty()) {
        engine::Ref<UIControllerBasic> top = UIStack.back();
        UIStack.pop_back();
        if (UIControllerBasic* screen = top.Get()) screen->Close();
    }
}

UIControllerBasic* UIController::Top() const {
    for (auto it = UIStack.rbegin(); it != UIStack.rend(); ++it) {
        if (UIControllerBasic* screen = it->Get()) return screen;
    }
    return nullptr;
}

void UIController::DropDeadEntries() {
    std::erase_if(UIStack, [](const auto& ref) { return ref.Get() == nullptr; });
}

// Looks at the last entry alone and gives null when that screen was destroyed, where Top would go
// on to the next live one.
UIControllerBasic* UIController::CheckCurrentUI() const {
    if (UIStack.empty()) return nullptr;
    return UIStack.back().Get();
}

bool UIController::StackContain(UITAG uITAG) const {
    return std::any_of(UIStack.begin(), UIStack.end(), [&](const auto& ref) {
        const UIControllerBasic* screen = ref.Get();
        return screen && screen->uiTag == uITAG;
    });
}

void UIController::UpdateCurrentUI() {
    if (UIControllerBasic* current = CheckCurrentUI()) current->UpdatePage();
}

void UIController::RegisterDelayShowUI(UITAG uitag) { StartCoroutine(DelayShowUI(uitag)); }

engine::Coroutine UIController::DelayShowUI(UITAG uitag) {
    co_await engine::WaitForEndOfFrame();
    if (UIControllerBasic* screen = CreateUIController(uitag)) screen->Show();
}

void UIController::ResetData() {
    UIStack.clear();
    UIComponent.clear();
    removeList.clear();
    // Walks from the last child down, so a removal cannot shift the indices still to be visited.
    // Going by children also catches screens the map no longer held.
    for (std::size_t i = transform().childCount(); i > 0; --i)
        engine::Destroy(&transform().GetChild(i - 1).gameObject());
    gameMode_ = GameMode::Normal;
}

void UIController::ClearAllUI() {
    for (auto& [tag, object] : UIComponent) {
        if (engine::GameObject* o = object.Get()) engine::Destroy(o);
    }
    UIComponent.clear();
}

void UIController::ResourcesUpdate() {
    if (UIControllerBasic* current = CheckCurrentUI()) current->SetResourceUpdateFlag();
}

void UIController::SwitchGameMode(GameMode mode) {
    if (mode == gameMode_) return;
    ScreensInputPort* input = CurrentPort<ScreensInputPort>();
    if (mode == GameMode::TileMove) {
        if (input) input->SetCameraStopControl(true);
    } else {
        if (input) input->SetCameraStopControl(false);
        if (ScreensWorldPort* world = CurrentPort<ScreensWorldPort>()) world->CloseIndicator();
    }
    gameMode_ = mode;
}

// Only the maintenance code is handled; without the text tables the pop-up still opens, with empty
// text.
void UIController::GeneralErrorHandle(const std::string& result) {
    if (ServerRespond::ReadCode(result) != ServerRespondCode::ServerMaintain) return;
    auto* popup = GetController<UITextPopUp>(UITAG::UITextPopup);
    if (!popup) return;
    std::string text;
    if (const TableController* tables = TableController::TryGet()) text = tables->GetContentText(10066);
    popup->Show(text, {}, {}, true, true, false);
}

UIControllerBasic* UIController::FindLoaded(UITAG tag) const {
    const auto it = UIComponent.find(tag);
    if (it == UIComponent.end() || !it->second) return nullptr;
    return it->second->GetComponent<UIControllerBasic>();
}

UIControllerBasic* UIController::FindOpen(UITAG tag) const {
    UIControllerBasic* screen = FindLoaded(tag);
    return screen && screen->IsShow() ? screen : nullptr;
}

// Children are searched from the last, which is drawn on top. An object marked for destruction can
// still be an active child, so it is passed over. Standalone screens, which SwitchUIState does not
// put on the stack, are found here too.
UIControllerBasic* UIController::FrontScreen() const {
    const engine::Transform& own = transform();
    for (std::size_t i = own.childCount(); i > 0; --i) {
        engine::GameObject& child = own.GetChild(i - 1).gameObject();
        if (!child.activeSelf() || child.destroyRequested()) continue;
        if (auto* screen = child.GetComponent<UIControllerBasic>()) return screen;
    }
    return nullptr;
}

void UIController::OnPressEscape() {
    // A front screen that declines, as a Normal one does by default, lets the key fall through to
    // ending a tile move.
    if (UIControllerBasic* front = FrontScreen(); front && front->OnPressEscape()) return;
    if (gameMode_ == GameMode::TileMove) SwitchGameMode(GameMode::Normal);
}

void UIController::OnPressEnter() {
    if (UIControllerBasic* front = FrontScreen()) front->OnPressEnter();
}

void UIController::Update() {
    // Keys a text field took (an Escape that ends its edit) are its own.
    if (engine::Input::keyboardTakenThisFrame()) return;
    if (engine::Input::GetKeyDown(engine::Key::Escape)) OnPressEscape();
    if (engine::Input::GetKeyDown(engine::Key::Return)) OnPressEnter();
}

void UIController::PlaySE(std::string_view name) {
    if (SoundPort* sound = CurrentPort<SoundPort>()) sound->PlaySE(name);
}

bool UIController::CallOutstanding() {
    const RTDBConnection* gateway = RTDBConnection::TryGet();
    // Background refreshes (the clock, the trash, the seeds) do not hold taps.
    return gateway && gateway->IsWaitingForPlayer();
}

// Requests the indicator on each step while a call the player waits for is outstanding; the IsShow
// test keeps Show from running again on an open one. Outside Normal mode, or with UIGameBoy open,
// this step opens no indicator.
void UIController::FixedUpdate() {
    if (gameMode_ != GameMode::Normal) return;
    if (!CallOutstanding()) return;
    if (FindOpen(UITAG::UIGameBoy)) return;
    if (UIControllerBasic* loading = CreateUIController(UITAG::UILoading)) {
        if (!loading->IsShow()) loading->Show();
    }
}

} // namespace atl::game
