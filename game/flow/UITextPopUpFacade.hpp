#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "game/flow/TextPopUpBase.hpp"

#include <string>

namespace atl::game {

/// The message pop-up of the loading scene, where the screen manager does not
/// exist yet: the message pop-up of play (TextPopUpBase) as a plain scene
/// component. Show activates the component's own object; Close only
/// deactivates it (no screen stack, no sounds).
class UITextPopUpFacade : public TextPopUpBase<engine::Component, UITextPopUpFacade> {
public:
    /// Opens the pop-up (or reuses it when open: the new text and callbacks
    /// replace the old ones) with `text`, the one-button form when `OneOption`
    /// (its press runs `yes`), else the yes/no pair.
    void Show(const std::string& text, Action yes, Action no, bool autoClose, bool OneOption, bool backgroundClose);
    /// Deactivates the pop-up's object.
    void Close();
    /// Escape: presses the "No" button beside "Yes", or the single button
    /// when it stands alone. Every pop-up of the loading scene is the
    /// player's only way on (a retry, the buttons again), so Escape answers
    /// it as its button does rather than dropping its callbacks.
    void OnPressEscape() { PressNo(); }
    /// Enter: presses "Yes" or the single button.
    void OnPressEnter() { PressYes(); }

    /// The text shown (kept while closed).
    [[nodiscard]] const std::string& Text() const { return text_; }
    [[nodiscard]] bool IsOpen() const { return gameObject().activeSelf(); }

private:
    std::string text_;
};

} // namespace atl::game
