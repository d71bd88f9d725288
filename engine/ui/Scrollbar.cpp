/*
 * Keeps a value and a handle size, both held to 0 to 1, and shows them by anchoring the handle
 * along the track. Pointer positions become fractions of the track and then new values: a press
 * beside the handle pages, a drag moves in proportion. A change of value updates the handle first
 * and then tells listeners, unless it was set silently.
 */
#include "engine/ui/Scrollbar.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"

#include <algorithm>
#include <cmath>

namespace atl::engine {

RectTransform* Scrollbar::handleRect() const { return handle_.Get(); }

void Scrollbar::SetHandleRect(RectTransform* r) {
    handle_ = r;
    UpdateVisuals();
}

void Scrollbar::SetDirection(Direction d) {
    direction_ = d;
    UpdateVisuals();
}

void Scrollbar::SetSize(float s) {
    size_ = std::isnan(s) ? 1.0f : std::clamp(s, 0.0f, 1.0f);
    UpdateVisuals();
}

bool Scrollbar::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

int Scrollbar::axis() const {
    return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
}

bool Scrollbar::reversed() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }

void Scrollbar::Set(float v, bool notify) {
    v = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged_.Invoke(value_);
}

void Scrollbar::UpdateVisuals() {
    RectTransform* h = handle_.Get();
    if (!h) return;
    // The track less the handle is the range of travel: size 0.25 and value 0.5 give 0.375 to
    // 0.625.
    float lo = value_ * (1 - size_);
    float hi = lo + size_;
    if (reversed()) {
        const float a = 1 - hi;
        hi = 1 - lo;
        lo = a;
    }
    Vec2 min{0, 0};
    Vec2 max{1, 1};
    (axis() == 0 ? min.x : min.y) = lo;
    (axis() == 0 ? max.x : max.y) = hi;
    // A scroll rect can call this every frame, and setting anchors marks the interface as changed,
    // so equal anchors are left alone.
    if (h->anchorMin() != min || h->anchorMax() != max) h->SetAnchors(min, max);
}

float Scrollbar::Along(Vec2 p) const {
    const auto* rt = gameObject().GetComponent<RectTransform>();
    if (!rt) return 0;
    const Rect r = rt->screenRect();
    const float length = axis() == 0 ? r.width : r.height;
    if (length <= 0) return 0;
    const float t = ((axis() == 0 ? p.x - r.x : p.y - r.y)) / length;
    return reversed() ? 1 - t : t;
}

void Scrollbar::OnPointerDown(const PointerEventData& data) {
    if (!IsInteractable()) return;
    const float at = Along(data.position);
    // Paging moves by one handle length: at size 0.25 the value steps by 0.25 / 0.75, a third,
    // which shifts the handle by 0.25 of the track.
    const float lo = value_ * (1 - size_);
    const float hi = lo + size_;
    // Beside the handle: a page towards the pointer.
    if (at < lo) SetValue(value_ - (size_ < 1 ? size_ / (1 - size_) : 1));
    else if (at > hi) SetValue(value_ + (size_ < 1 ? size_ / (1 - size_) : 1));
}

void Scrollbar::OnBeginDrag(const PointerEventData& data) {
    dragStartValue_ = value_;
    dragStartAlong_ = Along(data.pressPosition);
}

void Scrollbar::OnDrag(const PointerEventData& data) {
    // A full-size handle has no travel and would divide by zero. At size 0.25, dragging over 0.3
    // of the track changes the value by 0.4.
    if (!IsInteractable() || size_ >= 1) return;
    // The handle follows the pointer: the track less the handle is the whole range.
    SetValue(dragStartValue_ + (Along(data.position) - dragStartAlong_) / (1 - size_));
}

} // namespace atl::engine
