/*
 * Gives screens their common path for opening and closing. Show and Close both pass through
 * PlayUIAnimation and EndUIAnimation to SwitchUIState, where the screen type decides what happens
 * to the manager's stack and the screens on it. Resource refreshes are only flagged and are
 * carried out by the next Update.
 */
#include "game/ui/UIControllerBasic.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "game/ui/UIController.hpp"

#include <algorithm>

namespace atl::game {

void UIControllerBasic::Show() {
    UIController* manager = UIController::TryGet();
    // A screen that is already current is left alone; showing it again could push a second stack
    // entry and would repeat the sound.
    if (manager && manager->CheckCurrentUI() == this) return;
    gameObject().SetActive(true);
    PlayUIAnimation(true);
    if (uiType == UIType::Standalone) return;
    UIController::PlaySE("OpenUIButtonSE");
    // A normal screen lies beneath every other screen, a pop-up above all.
    if (uiType == UIType::Normal) transform().SetAsFirstSibling();
    else if (uiType == UIType::PopUp) transform().SetAsLastSibling();
}

void UIControllerBasic::Close() {
    UIController* manager = UIController::TryGet();
    if (uiType == UIType::StackedNormal && manager) {
        // This screen leaves the stack first, or ModifyPreviousUI(true) would reactivate it
        // instead of the one beneath. SwitchUIState later finds it no longer current and so does
        // not pop twice.
        if (manager->CheckCurrentUI() == this) manager->RemoveFromStack();
        manager->ModifyPreviousUI(true);
    }
    PlayUIAnimation(false);
}

void UIControllerBasic::OnPressBackButton() { Close(); }

bool UIControllerBasic::OnPressEscape() {
    if (uiType == UIType::Normal) return false;
    OnPressBackButton();
    return true;
}

bool UIControllerBasic::OnPressEnter() { return PressIfShown(DefaultButton.Get()); }

bool UIControllerBasic::PressIfShown(engine::Button* button) { return button && button->Press(); }

void UIControllerBasic::PlayUIAnimation(bool isShow) { EndUIAnimation(isShow); }

void UIControllerBasic::EndUIAnimation(bool isShow) { SwitchUIState(isShow); }

void UIControllerBasic::SwitchUIState(bool IsShow) {
    UIController* manager = UIController::TryGet();
    if (IsShow) {
        if (!manager) return;
        switch (uiType) {
        case UIType::StackedNormal:
            manager->ModifyPreviousUI(false);
            manager->PushToUIStack(this);
            break;
        case UIType::PopUp:
            // True here keeps the screen beneath active, so it stays visible under the pop-up.
            manager->ModifyPreviousUI(true);
            manager->PushToUIStack(this);
            break;
        case UIType::Normal:
            // Everything else is closed. A normal screen already on the stack
            // (the main screen beneath a pop-up) leaves it quietly first:
            // closing it with the rest would hide the very screen being opened.
            std::erase_if(manager->UIStack, [this](const auto& ref) { return ref.Get() == this; });
            manager->PopAllFromUIStack();
            manager->PushToUIStack(this);
            break;
        case UIType::Standalone: break;
        }
        return;
    }
    if (manager) {
        if (manager->CheckCurrentUI() == this) manager->RemoveFromStack();
        if (UIControllerBasic* current = manager->CheckCurrentUI()) current->UpdatePage();
    }
    if (uiType != UIType::Standalone) UIController::PlaySE("CloseUISE");
    gameObject().SetActive(false);
}

bool UIControllerBasic::IsShow() const { return gameObject().activeSelf(); }

void UIControllerBasic::Update() {
    if (!resourcesUpdateFlag) return;
    // Lowered before the work, so a request raised during it is served by the next Update; several
    // requests before one Update cost a single refresh.
    resourcesUpdateFlag = false;
    UpdateWithResources();
}

} // namespace atl::game
