/*
 * Moves a content rectangle behind a viewport in answer to drags, the wheel, scroll bars and its
 * own glide. Input handlers and the frame update measure both rectangles afresh in canvas units,
 * work out a wanted anchored position, correct it by the distance past an end, and hand it to one
 * setter that moves the content, updates the bars and signals. During a drag the late update
 * records the speed; after release it uses that speed to glide or spring back.
 */
#include "engine/ui/ScrollRect.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/LayoutRebuilder.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Scrollbar.hpp"

#include <algorithm>
#include <cmath>

namespace atl::engine {

namespace {

/// How far a drag past an end shows: less and less the further it goes,
/// never more than the view's size.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    // The shown distance nears the view size without reaching it: 100 units past the end of a view
    // of 100 gives k = 1 - 1 / 1.55, so about 35 units show.
    const float k = 1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1);
    return k * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

/// A critically damped spring towards `target` (the smooth damp of game
/// engines): reaches it in about `smoothTime` seconds without overshooting.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    // A cheap approximation of exp(-x). From rest, 100 units away with smoothTime 0.1 and dt 0.02,
    // x is 0.4 and e about 0.67, so (100 + 40) × 0.67 leaves about 94 units to go.
    const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Never past the target.
    if ((target - current > 0) == (out > target)) {
        out = target;
        speed = 0;
    }
    return out;
}

} // namespace

Scrollbar* ScrollRect::verticalScrollbar() const { return vBar_.Get(); }
Scrollbar* ScrollRect::horizontalScrollbar() const { return hBar_.Get(); }

void ScrollRect::SetVerticalScrollbar(Scrollbar* bar) {
    vBar_ = bar;
    if (bar) {
        // The listener holds a Ref and looks it up on each call, so a value change that finds it
        // null does nothing.
        Ref<ScrollRect> self = this;
        bar->onValueChanged().AddListener([self](const float& v) {
            if (ScrollRect* s = self.Get()) s->SetVerticalNormalizedPosition(v);
        });
    }
    UpdateScrollbars();
}

void ScrollRect::SetHorizontalScrollbar(Scrollbar* bar) {
    hBar_ = bar;
    if (bar) {
        Ref<ScrollRect> self = this;
        bar->onValueChanged().AddListener([self](const float& v) {
            if (ScrollRect* s = self.Get()) s->SetHorizontalNormalizedPosition(v);
        });
    }
    UpdateScrollbars();
}

void ScrollRect::UpdateScrollbars() {
    Bounds b;
    if ((!vBar_ && !hBar_) || !GetBounds(b)) return;
    if (Scrollbar* v = vBar_.Get()) {
        // Past an end the bar shrinks, as the content shows less of itself.
        const float over = std::abs(Offset(b, {}).y);
        // A view of 100 over content of 400 gives 0.25; 20 units past an end it drops to 0.2.
        v->SetSize(b.content.height > 0 ? (b.view.height - over) / b.content.height : 1);
        // Set without notifying: a notification would return through the listener as a request to
        // move the content.
        v->SetValueWithoutNotify(verticalNormalizedPosition());
    }
    if (Scrollbar* h = hBar_.Get()) {
        const float over = std::abs(Offset(b, {}).x);
        h->SetSize(b.content.width > 0 ? (b.view.width - over) / b.content.width : 1);
        h->SetValueWithoutNotify(horizontalNormalizedPosition());
    }
}

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = viewport_.Get()) return v;
    return gameObject().GetComponent<RectTransform>();
}

// Inverse of the canvas scale: at a factor of 2, a pointer that travels 100 pixels has moved 50
// units. A missing canvas or a factor of zero or less counts as 1.
float ScrollRect::UnitsPerPixel() const {
    const RectTransform* v = viewport();
    const Canvas* c = v ? v->canvas() : nullptr;
    const float k = c ? c->scaleFactor() : 1.0f;
    return k > 0 ? 1 / k : 1.0f;
}

bool ScrollRect::GetBounds(Bounds& out) const {
    const RectTransform* v = viewport();
    const RectTransform* c = content_.Get();
    if (!v || !c) return false;
    out.view = v->canvasRect();
    out.content = c->canvasRect();
    // Content smaller than the view lines up with it by its pivot.
    for (int axis = 0; axis < 2; ++axis) {
        const float vs = axis == 0 ? out.view.width : out.view.height;
        float& cs = axis == 0 ? out.content.width : out.content.height;
        float& cp = axis == 0 ? out.content.x : out.content.y;
        // Growing the content to the view makes a short list an exact fit, so it is not past an
        // end while it rests at its pivot's edge. With a view of 100 at y 0, content 40 high at y
        // 60 and pivot 1, y becomes 0 and the height 100.
        if (cs < vs) {
            const float pivot = axis == 0 ? c->pivot().x : c->pivot().y;
            cp -= (vs - cs) * pivot;
            cs = vs;
        }
    }
    return true;
}

Vec2 ScrollRect::Offset(const Bounds& b, Vec2 delta) const {
    Vec2 offset{};
    if (movementType == MovementType::Unrestricted) return offset;
    const bool axes[2] = {horizontal, vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!axes[axis]) continue;
        const float d = axis == 0 ? delta.x : delta.y;
        // Tests the edges as they would be after moving by delta. The content is at least as large
        // as the view here, so both ends cannot be inside at once; a top edge at 50 in a view
        // ending at 100 gives +50.
        const float cMin = (axis == 0 ? b.content.x : b.content.y) + d;
        const float cMax = (axis == 0 ? b.content.xMax() : b.content.yMax()) + d;
        const float vMin = axis == 0 ? b.view.x : b.view.y;
        const float vMax = axis == 0 ? b.view.xMax() : b.view.yMax();
        float o = 0;
        if (cMin > vMin) o = vMin - cMin;
        else if (cMax < vMax) o = vMax - cMax;
        (axis == 0 ? offset.x : offset.y) = o;
    }
    return offset;
}

Vec2 ScrollRect::OutOfBounds() const {
    Bounds b;
    return GetBounds(b) ? Offset(b, {}) : Vec2{};
}

void ScrollRect::SetContentPosition(Vec2 position) {
    RectTransform* c = content_.Get();
    if (!c) return;
    if (!horizontal) position.x = c->anchoredPosition().x;
    if (!vertical) position.y = c->anchoredPosition().y;
    if (position == c->anchoredPosition()) return;
    c->SetAnchoredPosition(position);
    // The bars are updated before the signal so that listeners find them in step.
    UpdateScrollbars();
    onValueChanged_.Invoke();
}

void ScrollRect::OnPointerDown(const PointerEventData&) {
    // A finger on a gliding list stops it.
    velocity_ = {};
}

void ScrollRect::OnBeginDrag(const PointerEventData& data) {
    RectTransform* c = content_.Get();
    if (!c || !isActiveAndEnabled()) return;
    dragging_ = true;
    velocity_ = {};
    // From where the finger went down: the content keeps under the finger,
    // the drag threshold included.
    pointerStart_ = data.pressPosition * UnitsPerPixel();
    contentStart_ = c->anchoredPosition();
    previousPosition_ = contentStart_;
}

void ScrollRect::OnDrag(const PointerEventData& data) {
    RectTransform* c = content_.Get();
    if (!dragging_ || !c) return;
    const Vec2 pointer = data.position * UnitsPerPixel();
    Vec2 position = contentStart_ + (pointer - pointerStart_);
    Bounds b;
    if (GetBounds(b)) {
        // The bounds are measured where the content is now, so the test needs the step from there
        // and not from the drag's start.
        const Vec2 offset = Offset(b, position - c->anchoredPosition());
        position = position + offset;
        if (movementType == MovementType::Elastic) {
            // Past an end the content follows the finger less and less.
            if (offset.x != 0) position.x -= RubberDelta(offset.x, b.view.width);
            if (offset.y != 0) position.y -= RubberDelta(offset.y, b.view.height);
        }
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(const PointerEventData& data) {
    RectTransform* c = content_.Get();
    if (!c || !isActiveAndEnabled()) return;
    // A wheel turned away from the player shows what is above (or to the left).
    const float step = data.scrollDelta * scrollSensitivity;
    Vec2 position = c->anchoredPosition();
    // With both axes on, the wheel moves the vertical one. The y axis points up, so lowering the
    // content shows what is above.
    if (vertical) position.y -= step;
    else if (horizontal) position.x += step;
    velocity_ = {};
    Bounds b;
    if (movementType != MovementType::Unrestricted && GetBounds(b)) {
        // Stops at the end even when Elastic; the rubber effect is left to drags.
        position = position + Offset(b, position - c->anchoredPosition());
    }
    SetContentPosition(position);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content_.Get();
    if (!c) return;
    const float dt = Time::deltaTime();
    // With no time passed there is nothing to integrate, and the speed below divides by dt.
    if (dt <= 0) return;
    Bounds b;
    if (!GetBounds(b)) return;
    const Vec2 offset = Offset(b, {});
    if (!dragging_ && (offset != Vec2{} || velocity_ != Vec2{})) {
        Vec2 position = c->anchoredPosition();
        const bool axes[2] = {horizontal, vertical};
        for (int axis = 0; axis < 2; ++axis) {
            float& v = axis == 0 ? velocity_.x : velocity_.y;
            float& p = axis == 0 ? position.x : position.y;
            const float o = axis == 0 ? offset.x : offset.y;
            if (!axes[axis]) {
                v = 0;
                continue;
            }
            if (movementType == MovementType::Elastic && std::abs(o) < 0.01f && o != 0) {
                // Close enough to the end: land on it.
                p += o;
                v = 0;
            } else if (movementType == MovementType::Elastic && o != 0) {
                p = SmoothDamp(p, p + o, v, elasticity, dt);
                if (std::abs(v) < 1) v = 0;
            } else if (inertia) {
                // The power makes the slowdown independent of frame rate: at 0.135, a speed of
                // 1000 is 135 after one second however that second is split into frames.
                v *= std::pow(decelerationRate, dt);
                if (std::abs(v) < 1) v = 0;
                p += v * dt;
            } else {
                v = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            // The bounds predate this frame's move, so the step since then is passed in as the
            // delta.
            const Vec2 back = Offset(b, position - c->anchoredPosition());
            position = position + back;
            if (back.x != 0) velocity_.x = 0;
            if (back.y != 0) velocity_.y = 0;
        }
        SetContentPosition(position);
    }
    if (dragging_ && inertia) {
        // The speed of the finger, smoothed over the last frames.
        const Vec2 now = (c->anchoredPosition() - previousPosition_) * (1 / dt);
        // At dt 0.02 a fifth of the difference is taken; from 0.1 on, all of it. A finger held
        // still before release thus bleeds the speed away, and the content hardly glides.
        const float k = std::min(1.0f, dt * 10);
        velocity_ = velocity_ + (now - velocity_) * k;
    }
    previousPosition_ = c->anchoredPosition();
    // The content's size may have changed (entries added): keep the bars true.
    UpdateScrollbars();
}

float ScrollRect::verticalNormalizedPosition() const {
    Bounds b;
    if (!GetBounds(b)) return 0;
    const float room = b.content.height - b.view.height;
    if (room <= 0) return b.view.y > b.content.y ? 1.0f : 0.0f;
    return (b.view.y - b.content.y) / room;
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
    RectTransform* c = content_.Get();
    Bounds b;
    if (!c || !GetBounds(b)) return;
    const float room = b.content.height - b.view.height;
    // The wanted lower edge of the content: with a view at 0 and room of 300, 1 gives -300, which
    // lines up the tops, and 0 gives 0, which lines up the bottoms.
    const float wanted = b.view.y - std::clamp(v, 0.0f, 1.0f) * std::max(0.0f, room);
    Vec2 p = c->anchoredPosition();
    p.y += wanted - b.content.y;
    SetContentPosition(p);
    // A glide still under way would carry the content off the position just set.
    velocity_.y = 0;
}

float ScrollRect::horizontalNormalizedPosition() const {
    Bounds b;
    if (!GetBounds(b)) return 0;
    const float room = b.content.width - b.view.width;
    if (room <= 0) return b.view.x > b.content.x ? 1.0f : 0.0f;
    return (b.view.x - b.content.x) / room;
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) {
    RectTransform* c = content_.Get();
    Bounds b;
    if (!c || !GetBounds(b)) return;
    const float room = b.content.width - b.view.width;
    const float wanted = b.view.x - std::clamp(v, 0.0f, 1.0f) * std::max(0.0f, room);
    Vec2 p = c->anchoredPosition();
    p.x += wanted - b.content.x;
    SetContentPosition(p);
    velocity_.x = 0;
}

} // namespace atl::engine
