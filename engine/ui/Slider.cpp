/*
 * Keeps a number within a range, shows it by moving the anchors of a fill and a handle, and turns
 * pointer positions back into values. Value changes end in Set, which clamps, rounds, redraws and
 * then reports; pointer input gets there through SetFromPointer and SetNormalizedValue. Clamping
 * uses the range in force at that moment, so set the range before the value: 50 given to a fresh 0
 * to 1 slider is stored as 1. While interaction is off, drags go to a handler higher in the tree.
 */
#include "engine/ui/Slider.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"

#include <algorithm>
#include <cmath>

namespace atl::engine {

RectTransform* Slider::fillRect() const { return fill_.Get(); }
RectTransform* Slider::handleRect() const { return handle_.Get(); }

void Slider::SetFillRect(RectTransform* r) {
    fill_ = r;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
    handle_ = r;
    UpdateVisuals();
}

void Slider::SetMinValue(float v) {
    min_ = v;
    // Listeners are not told when the new range moves the value. The bar can move even if the
    // value stays: 5 in 0 to 10 sits at 0.5, but at 0.75 once the minimum is -10.
    Set(value_, false);
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    max_ = v;
    Set(value_, false);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
    whole_ = on;
    Set(value_, false);
}

void Slider::SetDirection(Direction d) {
    direction_ = d;
    UpdateVisuals();
}

bool Slider::IsInteractable() const { return interactable_ && CanvasGroup::AllowsInteraction(gameObject()); }

int Slider::axis() const {
    return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
}

bool Slider::reversed() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }

float Slider::normalizedValue() const {
    // An empty range would divide by zero. Swapped ends still work: from 10 down to 0, a value of
    // 2.5 gives 0.75.
    if (max_ == min_) return 0;
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(min_ + std::clamp(t, 0.0f, 1.0f) * (max_ - min_)); }

void Slider::Set(float v, bool notify) {
    const float lo = std::min(min_, max_);
    const float hi = std::max(min_, max_);
    // NaN passes through clamp and differs from itself, so it would be stored and reported as a
    // change.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (whole_) v = std::round(v);
    if (v == value_) {
        UpdateVisuals();
        return;
    }
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged_.Invoke(value_);
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const int a = axis();
    if (RectTransform* fill = fill_.Get()) {
        Vec2 lo{0, 0};
        Vec2 hi{1, 1};
        // At 0.3 the fill runs from 0 to 0.3 along the axis, or from 0.7 to 1 when reversed.
        if (reversed()) (a == 0 ? lo.x : lo.y) = 1 - t;
        else (a == 0 ? hi.x : hi.y) = t;
        if (fill->anchorMin() != lo || fill->anchorMax() != hi) fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = handle_.Get()) {
        Vec2 lo{0, 0};
        Vec2 hi{1, 1};
        const float at = reversed() ? 1 - t : t;
        (a == 0 ? lo.x : lo.y) = at;
        (a == 0 ? hi.x : hi.y) = at;
        if (handle->anchorMin() != lo || handle->anchorMax() != hi) handle->SetAnchors(lo, hi);
    }
}

void Slider::SetFromPointer(Vec2 screen) {
    // Measured along the area the fill or handle moves in.
    const RectTransform* area = nullptr;
    // The handle's parent is preferred to the fill's; the slider's own rectangle is the last
    // resort.
    if (const RectTransform* h = handle_.Get(); h && h->transform().parent()) {
        area = h->transform().parent()->gameObject().GetComponent<RectTransform>();
    } else if (const RectTransform* f = fill_.Get(); f && f->transform().parent()) {
        area = f->transform().parent()->gameObject().GetComponent<RectTransform>();
    }
    if (!area) area = gameObject().GetComponent<RectTransform>();
    if (!area) return;
    const Rect r = area->screenRect();
    const int a = axis();
    const float size = a == 0 ? r.width : r.height;
    if (size <= 0) return;
    // In an area 200 wide starting at x 100, a pointer at 150 gives 0.25, or 0.75 reversed. Points
    // outside are clamped by SetNormalizedValue.
    float t = ((a == 0 ? screen.x - r.x : screen.y - r.y)) / size;
    if (reversed()) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& data) {
    if (IsInteractable() && isActiveAndEnabled()) SetFromPointer(data.position);
}

namespace {
/// The nearest handler of type H above the slider's object.
template <class H>
H* Above(const Component& c) {
    // Starts at the parent, since the slider implements these handlers too and would find itself.
    for (Transform* t = c.transform().parent(); t; t = t->parent()) {
        for (const auto& comp : t->gameObject().components()) {
            if (auto* h = dynamic_cast<H*>(comp.get()); h && comp->isActiveAndEnabled()) return h;
        }
    }
    return nullptr;
}
} // namespace

void Slider::OnBeginDrag(const PointerEventData& data) {
    if (IsInteractable()) return;
    if (auto* h = Above<IBeginDragHandler>(*this)) h->OnBeginDrag(data);
}

void Slider::OnDrag(const PointerEventData& data) {
    if (IsInteractable()) {
        if (isActiveAndEnabled()) SetFromPointer(data.position);
        return;
    }
    if (auto* h = Above<IDragHandler>(*this)) h->OnDrag(data);
}

void Slider::OnEndDrag(const PointerEventData& data) {
    if (IsInteractable()) return;
    if (auto* h = Above<IEndDragHandler>(*this)) h->OnEndDrag(data);
}

} // namespace atl::engine
