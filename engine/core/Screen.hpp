#pragma once

namespace atl::engine {

/// Size of the drawing surface in pixels (the window, or the off-screen
/// surface when headless). The render backend keeps it current.
/// Screen coordinates: pixels, origin at the bottom-left corner, y up.
namespace Screen {
[[nodiscard]] int width();
[[nodiscard]] int height();
/// Dots per inch of the display (96 when unknown).
[[nodiscard]] float dpi();
void SetSize(int width, int height);
void SetDpi(float dpi);
} // namespace Screen

} // namespace atl::engine
