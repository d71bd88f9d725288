#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/input/PointerHandlers.hpp"
#include "engine/core/Signal.hpp"

namespace atl::engine {

class RectTransform;

/// A scroll bar: `handleRect` (a child of the track, the scroll bar's own
/// rectangle) covers `size` of the track (0…1: how much of the content is
/// in view) at `value` (0…1 along `direction`; a vertical bar from bottom
/// to top is 1 at the top, as a scroll view's vertical position). Dragging
/// the handle moves the value with the pointer; a press on the track beside
/// the handle moves it one page (`size`) towards the pointer. A `ScrollRect`
/// given the bar keeps it in step with its content both ways.
class Scrollbar : public Component, public IPointerDownHandler, public IBeginDragHandler, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    [[nodiscard]] RectTransform* handleRect() const;
    void SetHandleRect(RectTransform* r);
    [[nodiscard]] Direction direction() const { return direction_; }
    void SetDirection(Direction d);

    [[nodiscard]] float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    [[nodiscard]] float size() const { return size_; }
    void SetSize(float s);

    [[nodiscard]] bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }

    [[nodiscard]] Signal<float>& onValueChanged() { return onValueChanged_; }

    void OnPointerDown(const PointerEventData& data) override;
    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    [[nodiscard]] bool IsInteractable() const;
    [[nodiscard]] int axis() const;
    [[nodiscard]] bool reversed() const;
    /// 0…1 along the track (in the bar's direction) of a screen point.
    [[nodiscard]] float Along(Vec2 screen) const;

    Ref<RectTransform> handle_;
    Direction direction_ = Direction::BottomToTop;
    float value_ = 0;
    float size_ = 0.2f;
    bool interactable_ = true;
    float dragStartValue_ = 0;
    float dragStartAlong_ = 0;
    Signal<float> onValueChanged_;
};

} // namespace atl::engine
