#pragma once

#include "engine/core/Math.hpp"
#include "engine/input/Input.hpp"

namespace atl::game {

/// The first touch of the current frame as the detectors and the camera
/// read it (the mouse's left button is finger 0).
namespace TouchQuery {
/// Whether there is any touch this frame.
[[nodiscard]] inline bool HasTouch() {
    return engine::Input::touchCount() > 0;
}
/// The first touch (a default touch when there is none).
[[nodiscard]] inline engine::Touch First() {
    return engine::Input::GetTouch(0);
}
/// Whether the first touch is over a user-interface element, as the
/// pointer router saw it this frame. False without a touch or a router.
[[nodiscard]] bool FirstOverUserInterface();
/// Whether a pointer is over the interface at a screen point (the mouse's
/// wheel, which is no touch). False without a router.
[[nodiscard]] bool PointOverUserInterface(engine::Vec2 screenPoint);
} // namespace TouchQuery

} // namespace atl::game
