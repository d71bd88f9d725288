/*
 * Turns pointer events into click signals and a visible state. The handlers record whether a
 * pointer went down on the button and whether one is over it, then ApplyTint derives the look from
 * those flags and from IsInteractable. A click goes through Press, which checks again whether the
 * button may act.
 */
#include "engine/ui/Button.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Image.hpp"

namespace atl::engine {

bool Button::IsInteractable() const { return interactable_ && CanvasGroup::AllowsInteraction(gameObject()); }


Graphic* Button::targetGraphic() const {
    if (Graphic* g = targetGraphic_.Get()) return g;
    return gameObject().GetComponent<Graphic>();
}

void Button::SetInteractable(bool on) {
    interactable_ = on;
    // Drops a press in progress, so enabling the button again before the release does not show it
    // pressed.
    if (!on) down_ = false;
    ApplyTint();
}

bool Button::Press() {
    if (!IsInteractable() || !isActiveAndEnabled()) return false;
    onClick_.Invoke();
    return true;
}

void Button::OnPointerDown(const PointerEventData&) {
    down_ = IsInteractable();
    ApplyTint();
}

void Button::OnPointerUp(const PointerEventData&) {
    down_ = false;
    ApplyTint();
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::OnPointerEnter(const PointerEventData&) {
    inside_ = true;
    ApplyTint();
}

void Button::OnPointerExit(const PointerEventData&) {
    inside_ = false;
    ApplyTint();
}

void Button::OnDisable() {
    down_ = false;
    inside_ = false;
    ApplyTint();
}

void Button::SetTransition(Transition t) {
    // Runs while transition_ still holds the old mode; without it the last state colour would stay
    // on the graphic after leaving ColorTint.
    if (Graphic* g = targetGraphic(); g && transition_ == Transition::ColorTint) g->SetStateTint({1, 1, 1, 1});
    transition_ = t;
    ApplyTint();
}

void Button::ApplyTint() {
    Graphic* g = targetGraphic();
    if (!g) return;
    const bool usable = IsInteractable();
    if (transition_ == Transition::ColorTint) {
        if (!usable) g->SetStateTint(disabledColor);
        else if (pressed()) g->SetStateTint(pressedColor);
        else if (inside_) g->SetStateTint(highlightedColor);
        else g->SetStateTint(normalColor);
        return;
    }
    if (transition_ != Transition::SpriteSwap) return;
    auto* image = dynamic_cast<Image*>(g);
    if (!image) return;
    // Taken before the first swap, while the image still has its own picture, which then serves
    // states without a sprite.
    if (!normalSprite) normalSprite = image->sprite();
    const std::shared_ptr<const Texture>* wanted = &normalSprite;
    if (!usable) wanted = &disabledSprite;
    else if (down_ && inside_) wanted = &pressedSprite;
    else if (inside_) wanted = &highlightedSprite;
    image->SetSprite(*wanted ? *wanted : normalSprite);
}

} // namespace atl::engine
