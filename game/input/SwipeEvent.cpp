/*
 * Turns a pointer press into one swipe result by comparing where the first touch began with where
 * it ended. OnPointerDown stores the start, OnPointerUp measures the distance, and at most one end
 * notification is raised.
 */
#include "game/input/SwipeEvent.hpp"

#include "game/input/TouchQuery.hpp"

#include <cmath>

namespace atl::game {

namespace {
void Raise(const std::optional<engine::Signal<>>& notification) {
    if (notification) notification->Invoke();
}
} // namespace

void SwipeEvent::OnTouchBegin() {
    if (!TouchQuery::HasTouch()) return;
    if (TouchQuery::FirstOverUserInterface()) return;
    beginTouch = TouchQuery::First().position;
    // Listeners run before the two flags are set, so they still see the values from before this
    // press.
    Raise(BeginCallBackFunction);
    touchCanceled = false;
    isMouseDown = true;
}

// By example, (30, -80) is Down because 80 exceeds 30, and (-40, 40) is a tie and so Up.
SwipeEvent::Result SwipeEvent::Classify(engine::Vec2 d) {
    if (std::fabs(d.x) > std::fabs(d.y)) return d.x < 0 ? Result::Left : Result::Right;
    return d.y < 0 ? Result::Down : Result::Up;
}

SwipeEvent::Result SwipeEvent::OnTouchEnd() {
    Result result = Result::None;
    if (TouchQuery::HasTouch()) {
        if (TouchQuery::FirstOverUserInterface()) return Result::None; // the flags stay
        const engine::Vec2 delta = TouchQuery::First().position - beginTouch;
        // A length equal to the bound still counts: a delta of (30, 40) is 50 long and passes a
        // bound of 50.
        if (!touchCanceled && delta.Length() < SwipeAvaiableBound) touchCanceled = true;
        result = !touchCanceled && isMouseDown ? Classify(delta) : Result::Cancel;
        switch (result) {
        case Result::Left:
            Raise(SwipeLeftCallBackFunction);
            break;
        case Result::Right:
            Raise(SwipeRightCallBackFunction);
            break;
        case Result::Up:
            Raise(SwipeUpCallBackFunction);
            break;
        case Result::Down:
            Raise(SwipeDownCallBackFunction);
            break;
        default:
            Raise(CancelCallBackFunction);
            break;
        }
    }
    // Also reached without a touch, which resets the press but raises nothing.
    touchCanceled = false;
    isMouseDown = false;
    return result;
}

void SwipeEvent::OnPointerDown(const engine::PointerEventData&) {
    OnTouchBegin();
}
void SwipeEvent::OnPointerUp(const engine::PointerEventData&) {
    OnTouchEnd();
}

} // namespace atl::game
