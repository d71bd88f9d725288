#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/input/PointerHandlers.hpp"
#include "engine/ui/Signal.hpp"

namespace atl::engine {

class Graphic;

/// A clickable element: a press and a release of the same pointer over it
/// (dragging in between is allowed) runs `onClick` while it is interactable.
/// It catches pointers through a raycast-target graphic on its object or a
/// child; its target graphic (by default the graphic on its own object) is
/// tinted with the state colours: pressed while a pointer that went down on
/// it is over it, highlighted while a pointer is over it.
class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler {
public:
    [[nodiscard]] bool interactable() const { return interactable_; }
    void SetInteractable(bool on);

    [[nodiscard]] Signal& onClick() { return onClick_; }

    /// Graphic tinted by the state; null: the graphic on the button's object.
    [[nodiscard]] Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* graphic) { targetGraphic_ = graphic; }

    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    /// Runs the click handlers when the button is interactable and active.
    void Press();

    /// Shown pressed: a pointer went down on it and is over it now.
    [[nodiscard]] bool pressed() const { return down_ && inside_ && interactable_; }
    [[nodiscard]] bool highlighted() const { return inside_; }

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;
    void OnPointerEnter(const PointerEventData& data) override;
    void OnPointerExit(const PointerEventData& data) override;

protected:
    void OnEnable() override { ApplyTint(); }
    void OnDisable() override;

private:
    void ApplyTint();

    Signal onClick_;
    Ref<Graphic> targetGraphic_;
    bool interactable_ = true;
    bool down_ = false;
    bool inside_ = false;
};

} // namespace atl::engine
