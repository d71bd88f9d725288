#include "game/flow/UITextPopUpFacade.hpp"

#include <utility>

namespace atl::game {

namespace {

template <class C>
void SetActive(const engine::Ref<C>& component, bool active) {
    if (auto* c = component.Get()) c->gameObject().SetActive(active);
}

/// Presses the button as a tap would, when it is shown and interactable.
bool PressIfShown(engine::Button* button) {
    if (!button || !button->isActiveAndEnabled() || !button->IsInteractable()) return false;
    button->Press();
    return true;
}

} // namespace

void UITextPopUpFacade::Show(const std::string& text, Action yes, Action no, bool autoClose, bool OneOption,
                             bool backgroundCloseOption) {
    text_ = text;
    if (auto* label = content.Get()) label->SetText(text);
    YesAction = std::move(yes);
    NoAction = std::move(no);
    AutoClose = autoClose;
    backgroundClose = backgroundCloseOption;
    SetActive(yesButton, !OneOption);
    SetActive(noButton, !OneOption);
    SetActive(OneButton, OneOption);
    gameObject().SetActive(true);
}

void UITextPopUpFacade::ForgetCallbacks() {
    YesAction = nullptr;
    NoAction = nullptr;
}

void UITextPopUpFacade::YesActionFunc() {
    if (AutoClose) Close();
    // Taken out first: the callback may show the pop-up again with new ones.
    Action yes = std::move(YesAction);
    ForgetCallbacks();
    if (yes) yes();
}

void UITextPopUpFacade::NoActionFunc() {
    if (AutoClose) Close();
    Action no = std::move(NoAction);
    ForgetCallbacks();
    if (no) no();
}

void UITextPopUpFacade::OnClickBackground() {
    if (backgroundClose) Close();
    ForgetCallbacks();
}

void UITextPopUpFacade::ConnectButtons() {
    engine::Ref<UITextPopUpFacade> self(this);
    auto yes = [self] {
        if (auto* popup = self.Get()) popup->YesActionFunc();
    };
    if (auto* b = yesButton.Get()) b->onClick().AddListener(yes);
    if (auto* b = OneButton.Get()) b->onClick().AddListener(yes);
    if (auto* b = noButton.Get()) b->onClick().AddListener([self] {
        if (auto* popup = self.Get()) popup->NoActionFunc();
    });
}

void UITextPopUpFacade::Close() { gameObject().SetActive(false); }

void UITextPopUpFacade::OnPressEscape() {
    if (!PressIfShown(noButton.Get())) PressIfShown(OneButton.Get());
}

void UITextPopUpFacade::OnPressEnter() {
    if (!PressIfShown(yesButton.Get())) PressIfShown(OneButton.Get());
}

} // namespace atl::game
