#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/input/PointerHandlers.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/core/Signal.hpp"

#include <memory>

namespace atl::engine {

struct Texture;

/// A clickable element: a press and a release of the same pointer over it
/// (dragging in between is allowed) runs `onClick` while it is interactable.
/// It catches pointers through a raycast-target graphic on its object or a
/// child; its target graphic (by default the graphic on its own object) is
/// shows its state: pressed while a pointer that went down on it is over it,
/// highlighted while a pointer is over it, disabled while not interactable
/// (itself or through a canvas group). `ColorTint` multiplies the state's
/// colour in; `SpriteSwap` shows the state's picture on the target image
/// (`normalSprite` when a state has none: by default the image's picture
/// when the button first showed a state).
class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler {
public:
    [[nodiscard]] bool interactable() const { return interactable_; }
    void SetInteractable(bool on);

    /// Interactable, and no canvas group above it says otherwise.
    [[nodiscard]] bool IsInteractable() const;

    [[nodiscard]] Signal<>& onClick() { return onClick_; }

    /// Graphic tinted by the state; null: the graphic on the button's object.
    [[nodiscard]] Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* graphic) { targetGraphic_ = graphic; }

    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    enum class Transition { None, ColorTint, SpriteSwap };
    [[nodiscard]] Transition transition() const { return transition_; }
    void SetTransition(Transition t);
    std::shared_ptr<const Texture> normalSprite;
    std::shared_ptr<const Texture> highlightedSprite;
    std::shared_ptr<const Texture> pressedSprite;
    std::shared_ptr<const Texture> disabledSprite;
    /// Shows the current state again (after changing colours or pictures).
    void RefreshState() { ApplyTint(); }

    /// Runs the click handlers when the button is interactable and active;
    /// true when it did.
    bool Press();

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

    Signal<> onClick_;
    Ref<Graphic> targetGraphic_;
    Transition transition_ = Transition::ColorTint;
    bool interactable_ = true;
    bool down_ = false;
    bool inside_ = false;
};

} // namespace atl::engine
