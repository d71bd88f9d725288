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
    if (!on) pressed_ = false;
    ApplyTint();
}

void Button::Press() {
    if (!interactable_ || !isActiveAndEnabled()) return;
    onClick_.Invoke();
}

void Button::SetPressed(bool pressed) {
    pressed_ = pressed && interactable_;
    ApplyTint();
}

void Button::SetHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    ApplyTint();
}

void Button::OnDisable() {
    pressed_ = false;
    highlighted_ = false;
    ApplyTint();
}

void Button::ApplyTint() {
    Graphic* g = targetGraphic();
    if (!g) return;
    if (!interactable_) g->SetStateTint(disabledColor);
    else if (pressed_) g->SetStateTint(pressedColor);
    else if (highlighted_) g->SetStateTint(highlightedColor);
    else g->SetStateTint(normalColor);
}

} // namespace atl::engine
