#include "game/flow/UITextPopUpFacade.hpp"

#include <utility>

namespace atl::game {

namespace {

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (auto* o = object.Get()) o->SetActive(active);
}

} // namespace

void UITextPopUpFacade::Show(const std::string& text, Action yes, Action no, bool autoClose, bool OneOption,
                             bool backgroundCloseOption) {
    text_ = text;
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

void UITextPopUpFacade::Close() { gameObject().SetActive(false); }

} // namespace atl::game
