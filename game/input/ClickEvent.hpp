#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/input/PointerHandlers.hpp"
#include "engine/core/Signal.hpp"

namespace atl::game {

/// Tells a tap on a world object from a drag. The pointer router hands it
/// the press on the object's collider (or a child's without a handler of its
/// own) and the release, wherever the finger then is; while the press lasts
/// it looks at the first touch every frame. A press whose first touch is
/// over the interface is ignored, so panels shield the world below them.
///
/// A tap has no time limit: a long press that stays within
/// `moveCancelBound` pixels still ends as a tap.
class ClickEvent : public engine::Component,
                   public engine::IPointerDownHandler,
                   public engine::IPointerUpHandler {
public:
    /// Raised when a press starts on the object.
    engine::Signal<> BeginCallBackFunction;
    /// Raised when a press ends as a non-tap.
    engine::Signal<> CancelCallBackFunction;
    /// Raised when a press ends as a tap.
    engine::Signal<> EndCallBackFunction;
    /// Where the press started, pixels.
    engine::Vec2 beginTouch;
    /// How far the finger may move, in pixels, before the press stops being a tap.
    float moveCancelBound = 50;
    bool touchCanceled = false;
    /// A press started on this object and has not ended.
    bool isMouseDown = false;

    /// The press starts (from the first touch of this frame).
    void OnTouchBegin();
    /// One frame of the press.
    void OnTouchDrag();
    /// The press ends.
    void OnTouchEnd();

    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;

protected:
    void Update() override;
    void OnDisable() override { pressed_ = false; }

private:
    bool pressed_ = false; // the router's press on this object is in progress
    int pointer_ = 0;      // the finger that made it
};

} // namespace atl::game
