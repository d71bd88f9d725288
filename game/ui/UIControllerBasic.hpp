#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "game/ui/UITAG.hpp"
#include "game/ui/UIType.hpp"

#include <string_view>

namespace atl::engine {
class Button;
}

namespace atl::game {

/// Base of every screen. A screen is a template loaded by the screen manager
/// (UIController) on first use; Show and Close move it on and off the
/// manager's stack by the rules of its `uiType`. Closing only deactivates the
/// screen: its contents survive until the manager releases it.
class UIControllerBasic : public engine::Component {
public:
    /// Set by the manager when it creates the instance.
    UITAG uiTag = UITAG::None;
    /// Stack behaviour; set by the screen's template.
    UIType uiType = UIType::Normal;
    /// A cached screen is never released; set by the template.
    bool isCache = false;
    /// A refresh with new resource counts is due (handled by the frame step).
    bool resourcesUpdateFlag = false;
    /// The button Enter presses while this screen is in front (OK, Yes,
    /// confirm); none: Enter does nothing here. Set by the template (the
    /// message pop-up sets it on every Show).
    engine::Ref<engine::Button> DefaultButton;

    /// Opens the screen; nothing when it is already the current screen.
    virtual void Show();
    /// Closes the screen and brings back the one beneath.
    virtual void Close();
    /// The screen's back or close control: Close().
    virtual void OnPressBackButton();
    /// Escape while this screen is the front-most open one: what its back,
    /// close or "No" control does (OnPressBackButton here). True when the
    /// screen took the key; a Normal screen (the main screen, beneath all
    /// others) is never left this way and lets it go on to the island.
    virtual bool OnPressEscape();
    /// Enter while this screen is in front: presses DefaultButton as a tap
    /// would (only while it is shown and interactable). False when nothing
    /// was pressed.
    virtual bool OnPressEnter();
    /// Refreshes the contents; called on the screen that becomes current again.
    virtual void UpdatePage() {}
    /// Refresh after a resource change.
    virtual void UpdateWithResources() {}
    /// Opening (true) or closing (false) animation; the base ends it at once.
    virtual void PlayUIAnimation(bool isShow);
    /// End of that animation: SwitchUIState(isShow).
    virtual void EndUIAnimation(bool isShow);

    void SetResourceUpdateFlag() { resourcesUpdateFlag = true; }
    /// Applies the stack rules of `uiType` for opening (true) or closing.
    void SwitchUIState(bool IsShow);
    /// True while the screen's object is active.
    [[nodiscard]] bool IsShow() const;

    /// The screen's class name (the state dump, `wait-for screen`).
    [[nodiscard]] virtual std::string_view ClassName() const { return "UIControllerBasic"; }

protected:
    /// Presses `button` as a tap would, when it is shown and interactable.
    static bool PressIfShown(engine::Button* button);

    /// The per-frame step of a screen without one of its own: a pending
    /// resource refresh runs UpdateWithResources. Screens that override
    /// Update call this first.
    void Update() override;
};

} // namespace atl::game
