#pragma once

#include "engine/ui/Button.hpp"
#include "game/flow/TextPopUpBase.hpp"
#include "game/ui/UIControllerBasic.hpp"

#include <initializer_list>
#include <string>
#include <string_view>

namespace atl::game {

/// The message pop-up of play (screen UITextPopup; TextPopUpBase has its
/// fields and buttons). Information messages: one button, no callbacks,
/// autoClose and backgroundClose. Confirmations: the pair with a yes
/// callback.
class UITextPopUp : public TextPopUpBase<UIControllerBasic, UITextPopUp> {
public:
    /// Opens the pop-up with `text` (an open one is reused: text and
    /// callbacks are replaced, no second opening sound). `OneOption` shows
    /// only the single button (its press is a yes), else the pair.
    void Show(const std::string& text, Action yes, Action no, bool autoClose, bool OneOption, bool backgroundClose);
    using UIControllerBasic::Show;
    void Close() override;
    /// Escape: the "No" button beside "Yes", or the single button when it
    /// stands alone (a message's only way on). Enter presses "Yes" or the
    /// single button (DefaultButton, set by Show).
    bool OnPressEscape() override;
    /// Fits the panel to the text now.
    void ResizeBackground();
    [[nodiscard]] engine::Button* GetYesButton() const { return yesButton.Get(); }

    [[nodiscard]] std::string_view ClassName() const override { return "UITextPopUp"; }
};

/// "{0}", "{1}", … in `text` replaced by the arguments in order; other
/// braces stay as they are.
[[nodiscard]] std::string FormatText(std::string_view text, std::initializer_list<std::string_view> args);

} // namespace atl::game
