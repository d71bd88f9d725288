#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/input/PointerHandlers.hpp"
#include "engine/render/Rect.hpp"
#include "engine/core/Signal.hpp"

namespace atl::engine {

class RectTransform;
class Scrollbar;

/// A list (or map) larger than its window: `content` moves inside
/// `viewport` (give the viewport a `RectMask` so what is outside is neither
/// drawn nor hit). Dragging moves the content with the pointer; released, it
/// glides on and slows down (`inertia`, `decelerationRate`); past an end it
/// is pulled back (`Elastic`, taking about `elasticity` seconds), stops at
/// the end (`Clamped`) or stays (`Unrestricted`). The mouse wheel moves it by
/// `scrollSensitivity` per step, never past an end. Dragging an entry's
/// button moves the list and does not press the button. Distances in canvas
/// units of the viewport, speeds per second of frame time.
class ScrollRect : public Component,
                   public IPointerDownHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    [[nodiscard]] RectTransform* content() const { return content_.Get(); }
    void SetContent(RectTransform* content) { content_ = content; }
    /// The window the content shows through; null: the scroll rect's own rectangle.
    [[nodiscard]] RectTransform* viewport() const;
    void SetViewport(RectTransform* viewport) { viewport_ = viewport; }

    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    /// Seconds to pull back from past an end (Elastic).
    float elasticity = 0.1f;
    bool inertia = true;
    /// Share of the speed left after one second of gliding (0 stops at once).
    float decelerationRate = 0.135f;
    /// Canvas units per wheel step.
    float scrollSensitivity = 40;

    /// Canvas units per second the content moves at now.
    [[nodiscard]] Vec2 velocity() const { return velocity_; }
    void SetVelocity(Vec2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {}; }
    [[nodiscard]] bool dragging() const { return dragging_; }

    /// 0 at the top (vertical) and 1 at the bottom is how players read a
    /// list, but positions here follow the axes: vertical 1 shows the top
    /// end, 0 the bottom end; horizontal 0 the left end, 1 the right end.
    [[nodiscard]] float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);
    [[nodiscard]] float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float v);

    /// Scroll bars kept in step with the content (their size is the share
    /// in view, their value the position); dragging them scrolls. Null: none.
    [[nodiscard]] Scrollbar* verticalScrollbar() const;
    void SetVerticalScrollbar(Scrollbar* bar);
    [[nodiscard]] Scrollbar* horizontalScrollbar() const;
    void SetHorizontalScrollbar(Scrollbar* bar);

    /// Whenever the content moved.
    [[nodiscard]] Signal<>& onValueChanged() { return onValueChanged_; }

    /// How far the content is past its ends (canvas units, per axis): what
    /// would have to be added to its position to bring it back; zero inside.
    [[nodiscard]] Vec2 OutOfBounds() const;

    void OnPointerDown(const PointerEventData& data) override;
    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;
    void OnScroll(const PointerEventData& data) override;

protected:
    void LateUpdate() override;
    void OnDisable() override {
        dragging_ = false;
        velocity_ = {};
    }

private:
    struct Bounds {
        Rect view;     // viewport, canvas units
        Rect content;  // content, canvas units
    };
    [[nodiscard]] bool GetBounds(Bounds& out) const;
    /// Offset that brings content moved by `delta` back inside.
    [[nodiscard]] Vec2 Offset(const Bounds& b, Vec2 delta) const;
    void SetContentPosition(Vec2 position);
    /// Canvas units per screen pixel at the viewport.
    [[nodiscard]] float UnitsPerPixel() const;

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    Ref<Scrollbar> vBar_;
    Ref<Scrollbar> hBar_;
    void UpdateScrollbars();
    Signal<> onValueChanged_;
    Vec2 velocity_{};
    bool dragging_ = false;
    Vec2 pointerStart_{};   // canvas units, at the drag's start
    Vec2 contentStart_{};   // content's anchored position at the drag's start
    Vec2 previousPosition_{};
};

} // namespace atl::engine
