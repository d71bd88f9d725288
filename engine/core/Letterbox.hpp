#pragma once

#include "engine/core/Math.hpp"

namespace atl::engine {

/// Where the frame sits in a window's drawing area: whole output pixels from
/// the area's top-left corner. Around it are bars.
struct FramePlacement {
    int x = 0;
    int y = 0;
    int width = 1;
    int height = 1;
    constexpr bool operator==(const FramePlacement&) const = default;
};

/// The frame is drawn in the shape of the interface's reference canvas
/// (1280 × 720), as large as the window allows, centred, with bars on the two
/// sides that are left over: nothing of it is cut off, nothing stretched.
namespace Letterbox {
inline constexpr int kAspectWidth = 16;
inline constexpr int kAspectHeight = 9;

/// The frame's place in an output of `outputWidth` × `outputHeight` pixels
/// (at least 1 × 1 either way).
[[nodiscard]] FramePlacement Place(int outputWidth, int outputHeight);

/// A window point (window points from the top-left corner, as the system
/// reports the mouse) as a frame pixel (origin at the frame's bottom-left
/// corner, y up, the engine's screen convention), for a window of
/// `windowWidth` × `windowHeight` points whose drawing area has
/// `outputWidth` × `outputHeight` pixels (more than points on a high-density
/// display) and a frame of `frameWidth` × `frameHeight` pixels (the placement's
/// size, unless a resize has not reached the frame yet). A point on a bar lies
/// outside the frame (below 0 or past its size).
[[nodiscard]] Vec2 WindowPointToFrame(float x, float y, int windowWidth, int windowHeight, int outputWidth,
                                      int outputHeight, int frameWidth, int frameHeight);
/// The way back: a frame pixel as a window point (WindowPointToFrame's
/// inverse, for the same sizes), for what the system places in window points
/// (an input method's window beside a text field).
[[nodiscard]] Vec2 FramePointToWindow(float x, float y, int windowWidth, int windowHeight, int outputWidth,
                                      int outputHeight, int frameWidth, int frameHeight);
} // namespace Letterbox

} // namespace atl::engine
