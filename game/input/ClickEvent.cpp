#include "game/input/ClickEvent.hpp"

#include "game/input/TouchQuery.hpp"

namespace atl::game {

void ClickEvent::OnTouchBegin() {
    if (!TouchQuery::HasTouch()) return;
    if (TouchQuery::FirstOverUserInterface()) return;
    beginTouch = TouchQuery::First().position;
    BeginCallBackFunction.Invoke();
    touchCanceled = false;
    isMouseDown = true;
}

void ClickEvent::OnTouchDrag() {
    if (!TouchQuery::HasTouch() || touchCanceled) return;
    if ((TouchQuery::First().position - beginTouch).Length() > moveCancelBound) touchCanceled = true;
}

void ClickEvent::OnTouchEnd() {
    if (TouchQuery::HasTouch() && TouchQuery::FirstOverUserInterface()) return;
    if (!touchCanceled && isMouseDown) {
        EndCallBackFunction.Invoke();
    } else {
        CancelCallBackFunction.Invoke();
    }
    touchCanceled = false;
    isMouseDown = false;
}

void ClickEvent::OnPointerDown(const engine::PointerEventData& data) {
    // A second finger on the same object is part of the press under way.
    if (pressed_) return;
    pressed_ = true;
    pointer_ = data.pointerId;
    OnTouchBegin();
}

void ClickEvent::OnPointerUp(const engine::PointerEventData& data) {
    if (!pressed_ || data.pointerId != pointer_) return;
    pressed_ = false;
    // The last move may have come in this very frame: a drag that ends with
    // its release is still a drag.
    OnTouchDrag();
    OnTouchEnd();
}

void ClickEvent::Update() {
    if (pressed_) OnTouchDrag();
}

} // namespace atl::game
