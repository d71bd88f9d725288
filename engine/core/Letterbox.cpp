#include "engine/core/Letterbox.hpp"

#include <algorithm>
#include <cstdint>

namespace atl::engine::Letterbox {

FramePlacement Place(int outputWidth, int outputHeight) {
    const std::int64_t w = std::max(outputWidth, 1);
    const std::int64_t h = std::max(outputHeight, 1);
    FramePlacement p;
    // Rounded to the nearest pixel.
    if (w * kAspectHeight > h * kAspectWidth) {
        p.height = static_cast<int>(h);
        p.width = static_cast<int>(std::clamp<std::int64_t>((h * kAspectWidth * 2 + kAspectHeight) / (2 * kAspectHeight), 1, w));
    } else {
        p.width = static_cast<int>(w);
        p.height = static_cast<int>(std::clamp<std::int64_t>((w * kAspectHeight * 2 + kAspectWidth) / (2 * kAspectWidth), 1, h));
    }
    // A window within a pixel of the shape is filled: a one-pixel bar would
    // show as a dark line, a stretch of a pixel does not show.
    if (w - p.width <= 1) p.width = static_cast<int>(w);
    if (h - p.height <= 1) p.height = static_cast<int>(h);
    p.x = static_cast<int>((w - p.width) / 2);
    p.y = static_cast<int>((h - p.height) / 2);
    return p;
}

Vec2 WindowPointToFrame(float x, float y, int windowWidth, int windowHeight, int outputWidth, int outputHeight,
                        int frameWidth, int frameHeight) {
    const float pixelsPerPointX = windowWidth > 0 ? static_cast<float>(std::max(outputWidth, 1)) / static_cast<float>(windowWidth) : 1.0f;
    const float pixelsPerPointY = windowHeight > 0 ? static_cast<float>(std::max(outputHeight, 1)) / static_cast<float>(windowHeight) : 1.0f;
    const FramePlacement place = Place(outputWidth, outputHeight);
    // Output pixels inside the placement, then frame pixels (the same unless
    // the frame has not followed a resize yet and is drawn stretched).
    const float fx = (x * pixelsPerPointX - static_cast<float>(place.x)) * static_cast<float>(std::max(frameWidth, 1)) /
                     static_cast<float>(place.width);
    const float fy = (y * pixelsPerPointY - static_cast<float>(place.y)) * static_cast<float>(std::max(frameHeight, 1)) /
                     static_cast<float>(place.height);
    return {fx, static_cast<float>(std::max(frameHeight, 1)) - 1.0f - fy};
}

Vec2 FramePointToWindow(float x, float y, int windowWidth, int windowHeight, int outputWidth, int outputHeight,
                        int frameWidth, int frameHeight) {
    const float pixelsPerPointX = windowWidth > 0 ? static_cast<float>(std::max(outputWidth, 1)) / static_cast<float>(windowWidth) : 1.0f;
    const float pixelsPerPointY = windowHeight > 0 ? static_cast<float>(std::max(outputHeight, 1)) / static_cast<float>(windowHeight) : 1.0f;
    const FramePlacement place = Place(outputWidth, outputHeight);
    const float frameW = static_cast<float>(std::max(frameWidth, 1));
    const float frameH = static_cast<float>(std::max(frameHeight, 1));
    const float fy = frameH - 1.0f - y;
    const float ox = x * static_cast<float>(place.width) / frameW + static_cast<float>(place.x);
    const float oy = fy * static_cast<float>(place.height) / frameH + static_cast<float>(place.y);
    return {ox / pixelsPerPointX, oy / pixelsPerPointY};
}

} // namespace atl::engine::Letterbox
