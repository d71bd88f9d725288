#pragma once

#include "engine/core/Object.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

#include <functional>
#include <string>
#include <utility>

namespace atl::game {

/// What the two message pop-ups share: the screen of play (`UITextPopUp`)
/// and the loading scene's component (`UITextPopUpFacade`), which exists
/// before the screen manager does. One text and either a yes/no pair of
/// buttons or a single button, with optional callbacks.
///
/// `Base` is what the pop-up is (a screen, a plain component) and `Self`
/// the pop-up itself, which brings `Close()`, the one thing the two do apart
/// (the screen closes through the screen manager, the component only
/// deactivates), and its own `Show`, which opens it in its own way around
/// SetMessage. A link in the pop-up's one chain of bases rather than a
/// second base: the engine looks components up by dynamic cast whenever
/// they are activated, and a class with two bases makes every such cast
/// search longer.
template <class Base, class Self>
class TextPopUpBase : public Base {
public:
    using Action = std::function<void()>;

    /// The message.
    engine::Ref<engine::Text> content;
    engine::Ref<engine::Button> yesButton;
    engine::Ref<engine::Button> noButton;
    engine::Ref<engine::Button> OneButton;
    /// The panel behind the text.
    engine::Ref<engine::RectTransform> LayoutBackground;
    Action yesAction;
    Action noAction;
    /// A button press closes the pop-up.
    bool AutoClose = false;
    /// A tap on the background closes the pop-up.
    bool backgroundClose = false;

    /// The yes button and the single button: closes first when AutoClose,
    /// then runs the yes callback, then forgets both callbacks.
    void YesActionFunc() { Answer(yesAction); }
    /// The no button, as YesActionFunc with the no callback.
    void NoActionFunc() { Answer(noAction); }
    /// A tap beside the panel: closes when backgroundClose; forgets both
    /// callbacks either way, running neither.
    void OnClickBackground() {
        if (backgroundClose) self().Close();
        ClearCallback();
    }
    void ClearCallback() {
        yesAction = nullptr;
        noAction = nullptr;
    }
    /// Makes the buttons call YesActionFunc / NoActionFunc (the single button
    /// is a yes) while the pop-up lives. Run once, when the buttons are set.
    void ConnectButtons() {
        engine::Ref<Self> ref(&self());
        auto yes = [ref] {
            if (Self* popup = ref.Get()) popup->YesActionFunc();
        };
        if (engine::Button* b = yesButton.Get()) b->onClick().AddListener(yes);
        if (engine::Button* b = OneButton.Get()) b->onClick().AddListener(yes);
        if (engine::Button* b = noButton.Get()) b->onClick().AddListener([ref] {
            if (Self* popup = ref.Get()) popup->NoActionFunc();
        });
    }

protected:
    /// The part of Show both pop-ups share: `text` on the label, the
    /// callbacks and options stored (replacing those of a message still
    /// open), and the form's buttons shown: the single one when `OneOption`
    /// (its press is a yes), else the pair.
    void SetMessage(const std::string& text, Action yes, Action no, bool autoClose, bool OneOption,
                    bool backgroundCloseOption) {
        if (engine::Text* label = content.Get()) label->SetText(text);
        yesAction = std::move(yes);
        noAction = std::move(no);
        AutoClose = autoClose;
        backgroundClose = backgroundCloseOption;
        SetShown(yesButton, !OneOption);
        SetShown(noButton, !OneOption);
        SetShown(OneButton, OneOption);
    }
    /// Escape: presses "No" beside "Yes", or the single button when it
    /// stands alone (a message's only way on). False when neither is shown.
    bool PressNo() { return Press(noButton) || Press(OneButton); }
    /// Enter: presses "Yes", or the single button.
    bool PressYes() { return Press(yesButton) || Press(OneButton); }

private:
    Self& self() { return static_cast<Self&>(*this); }

    void Answer(Action& action) {
        if (AutoClose) self().Close();
        // Taken out first: the callback may show the pop-up again with new ones.
        Action taken = std::move(action);
        ClearCallback();
        if (taken) taken();
    }

    static void SetShown(const engine::Ref<engine::Button>& button, bool shown) {
        if (engine::Button* b = button.Get()) b->gameObject().SetActive(shown);
    }
    static bool Press(const engine::Ref<engine::Button>& button) {
        engine::Button* b = button.Get();
        return b && b->Press();
    }
};

} // namespace atl::game
