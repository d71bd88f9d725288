#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/input/PointerHandlers.hpp"
#include "engine/core/Signal.hpp"

namespace atl::engine {

class RectTransform;

/// A value between `minValue` and `maxValue` shown as a bar: `fillRect`
/// spans its parent from the start up to the value (a progress bar: hatch
/// time, experience), `handleRect` sits at the value. Interactable, a press
/// or a drag on it sets the value under the pointer (a volume slider);
/// progress bars are made not interactable, and pass drags on to what
/// holds them (a scroll list scrolls). `wholeNumbers` rounds the value.
class Slider : public Component,
               public IPointerDownHandler,
               public IBeginDragHandler,
               public IDragHandler,
               public IEndDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    [[nodiscard]] float minValue() const { return min_; }
    void SetMinValue(float v);
    [[nodiscard]] float maxValue() const { return max_; }
    void SetMaxValue(float v);
    [[nodiscard]] bool wholeNumbers() const { return whole_; }
    void SetWholeNumbers(bool on);
    [[nodiscard]] Direction direction() const { return direction_; }
    void SetDirection(Direction d);

    [[nodiscard]] float value() const { return value_; }
    /// Kept to the range (and rounded when whole); reports a change.
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    /// 0 at `minValue`, 1 at `maxValue`.
    [[nodiscard]] float normalizedValue() const;
    void SetNormalizedValue(float t);

    [[nodiscard]] RectTransform* fillRect() const;
    void SetFillRect(RectTransform* r);
    [[nodiscard]] RectTransform* handleRect() const;
    void SetHandleRect(RectTransform* r);

    [[nodiscard]] bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    [[nodiscard]] bool IsInteractable() const;

    [[nodiscard]] Signal<float>& onValueChanged() { return onValueChanged_; }

    void OnPointerDown(const PointerEventData& data) override;
    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(Vec2 screen);
    [[nodiscard]] int axis() const;
    [[nodiscard]] bool reversed() const;

    float min_ = 0;
    float max_ = 1;
    float value_ = 0;
    bool whole_ = false;
    bool interactable_ = true;
    Direction direction_ = Direction::LeftToRight;
    Ref<RectTransform> fill_;
    Ref<RectTransform> handle_;
    Signal<float> onValueChanged_;
};

} // namespace atl::engine
