#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

#include <functional>
#include <string>

namespace atl::game {

/// The message pop-up of the loading scene, where the screen manager does not
/// exist yet: one text and either a yes/no pair or a single button, with
/// optional callbacks. Show activates the component's own object; Close only
/// deactivates it (no screen stack, no sounds).
class UITextPopUpFacade : public engine::Component {
public:
    using Action = std::function<void()>;

    /// The message label.
    engine::Ref<engine::Text> content;
    engine::Ref<engine::Button> yesButton;
    engine::Ref<engine::Button> noButton;
    engine::Ref<engine::Button> OneButton;
    /// The background behind the text.
    engine::Ref<engine::RectTransform> LayoutBackground;
    Action YesAction;
    Action NoAction;
    /// A button press closes the pop-up.
    bool AutoClose = false;
    /// A tap on the background closes the pop-up.
    bool backgroundClose = false;

    /// Opens the pop-up (or reuses it when open: the new text and callbacks
    /// replace the old ones) with `text`, the one-button form when `OneOption`
    /// (its press runs `yes`), else the yes/no pair.
    void Show(const std::string& text, Action yes, Action no, bool autoClose, bool OneOption, bool backgroundClose);
    /// The yes button and the single button: closes first when AutoClose,
    /// then runs the yes callback, then forgets both callbacks.
    void YesActionFunc();
    /// The no button, as YesActionFunc with the no callback.
    void NoActionFunc();
    /// A tap on the background: closes when backgroundClose; forgets both
    /// callbacks either way, running neither.
    void OnClickBackground();
    /// Deactivates the pop-up's object.
    void Close();
    /// Escape: presses the "No" button beside "Yes", or the single button
    /// when it stands alone. Every pop-up of the loading scene is the
    /// player's only way on (a retry, the buttons again), so Escape answers
    /// it as its button does rather than dropping its callbacks.
    void OnPressEscape();
    /// Enter: presses "Yes" or the single button.
    void OnPressEnter();

    /// The text shown (kept while closed).
    [[nodiscard]] const std::string& Text() const { return text_; }
    /// Makes the buttons call YesActionFunc / NoActionFunc (the single button
    /// is a yes). Run once the buttons are set.
    void ConnectButtons();
    [[nodiscard]] bool IsOpen() const { return gameObject().activeSelf(); }

private:
    void ForgetCallbacks();

    std::string text_;
};

} // namespace atl::game
