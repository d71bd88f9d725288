#include "engine/ui/Button.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/Graphic.hpp"

namespace atl::engine {

Graphic* Button::targetGraphic() const {
    if (Graphic* g = targetGraphic_.Get()) return g;
    return gameObject().GetComponent<Graphic>();
}

void Button::SetInteractable(bool on) {
    interactable_ = on;
    if (!on) down_ = false;
    ApplyTint();
}

void Button::Press() {
    if (!interactable_ || !isActiveAndEnabled()) return;
    onClick_.Invoke();
}

void Button::OnPointerDown(const PointerEventData&) {
    down_ = interactable_;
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

void Button::ApplyTint() {
    Graphic* g = targetGraphic();
    if (!g) return;
    if (!interactable_) g->SetStateTint(disabledColor);
    else if (pressed()) g->SetStateTint(pressedColor);
    else if (inside_) g->SetStateTint(highlightedColor);
    else g->SetStateTint(normalColor);
}

} // namespace atl::engine
