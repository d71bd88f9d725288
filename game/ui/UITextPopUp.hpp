#pragma once

#include "engine/core/Object.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/UIControllerBasic.hpp"

#include <functional>
#include <string>

namespace atl::game {

/// The message pop-up of play (screen UITextPopup): one text and either a
/// yes/no pair of buttons or a single button, with optional callbacks.
/// Information messages: one button, no callbacks, autoClose and
/// backgroundClose. Confirmations: the pair with a yes callback.
class UITextPopUp : public UIControllerBasic {
public:
    using Action = std::function<void()>;

    engine::Ref<engine::Text> content;
    engine::Ref<engine::Button> yesButton;
    engine::Ref<engine::Button> noButton;
    engine::Ref<engine::Button> OneButton;
    /// The panel that grows with the text.
    engine::Ref<engine::RectTransform> LayoutBackground;
    Action yesAction;
    Action noAction;
    /// A button press closes the pop-up.
    bool AutoClose = false;
    /// A tap on the background closes the pop-up.
    bool backgroundClose = false;

    /// Opens the pop-up with `text` (an open one is reused: text and
    /// callbacks are replaced, no second opening sound). `OneOption` shows
    /// only the single button (its press is a yes), else the pair.
    void Show(const std::string& text, Action yes, Action no, bool autoClose, bool OneOption, bool backgroundClose);
    using UIControllerBasic::Show;
    /// Yes (and the single button): closes first when AutoClose, runs the yes
    /// callback, then forgets both callbacks.
    void YesActionFunc();
    void NoActionFunc();
    /// A tap beside the panel: closes when backgroundClose; forgets both
    /// callbacks either way, running neither.
    void OnClickBackground();
    void Close() override;
    /// Escape: the "No" button beside "Yes", or the single button when it
    /// stands alone (a message's only way on). Enter presses "Yes" or the
    /// single button (DefaultButton, set by Show).
    bool OnPressEscape() override;
    /// Fits the panel to the text now.
    void ResizeBackground();
    void ClearCallback();
    [[nodiscard]] engine::Button* GetYesButton() const { return yesButton.Get(); }

    [[nodiscard]] std::string_view ClassName() const override { return "UITextPopUp"; }
};

/// "{0}", "{1}", … in `text` replaced by the arguments in order; other
/// braces stay as they are.
[[nodiscard]] std::string FormatText(std::string_view text, std::initializer_list<std::string_view> args);

} // namespace atl::game
