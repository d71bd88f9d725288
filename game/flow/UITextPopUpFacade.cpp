/*
 * Toggles the loading scene's message object on and off, leaving the label, buttons and callbacks
 * to the shared base.
 */
#include "game/flow/UITextPopUpFacade.hpp"

#include <utility>

namespace atl::game {

void UITextPopUpFacade::Show(const std::string& text, Action yes, Action no, bool autoClose, bool OneOption,
                             bool backgroundCloseOption) {
    text_ = text;
    SetMessage(text, std::move(yes), std::move(no), autoClose, OneOption, backgroundCloseOption);
    // Activated last, so the object comes up already filled in.
    gameObject().SetActive(true);
}

void UITextPopUpFacade::Close() { gameObject().SetActive(false); }

} // namespace atl::game
