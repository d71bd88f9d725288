#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/input/PointerHandlers.hpp"
#include "engine/core/Signal.hpp"

#include <optional>

namespace atl::game {

/// Classifies a press on the object as a swipe left, right, up or down, or
/// as a cancel when it was shorter than `SwipeAvaiableBound` pixels. Each
/// notification may be absent; an absent one is not raised.
class SwipeEvent : public engine::Component,
                   public engine::IPointerDownHandler,
                   public engine::IPointerUpHandler {
public:
    enum class Result { None, Left, Right, Up, Down, Cancel };

    std::optional<engine::Signal<>> SwipeLeftCallBackFunction;
    std::optional<engine::Signal<>> SwipeRightCallBackFunction;
    std::optional<engine::Signal<>> SwipeUpCallBackFunction;
    std::optional<engine::Signal<>> SwipeDownCallBackFunction;
    std::optional<engine::Signal<>> BeginCallBackFunction;
    std::optional<engine::Signal<>> CancelCallBackFunction;
    engine::Vec2 beginTouch;
    /// The shortest swipe, pixels.
    float SwipeAvaiableBound = 50;
    bool touchCanceled = false;
    bool isMouseDown = false;

    void OnTouchBegin();
    /// Ends the press; returns what it was (None when it was ignored or
    /// there was no touch).
    Result OnTouchEnd();

    /// The direction of a swipe by (dx, dy) pixels: the larger component
    /// wins, equal magnitudes count as vertical.
    [[nodiscard]] static Result Classify(engine::Vec2 delta);

    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;

protected:
    void OnDisable() override { pressed_ = false; }

private:
    bool pressed_ = false;
};

} // namespace atl::game
