#include "engine/ui/Canvas.hpp"

#include "engine/core/Screen.hpp"

#include <cmath>

namespace atl::engine {

float Canvas::scaleFactor() const {
    if (scaleMode_ == CanvasScaleMode::ConstantPixelSize) return 1.0f;
    if (referenceResolution_.x <= 0 || referenceResolution_.y <= 0) return 1.0f;
    // Blend in log space, so that matching halfway between a screen twice as
    // wide and one half as tall gives 1, not 1.25.
    const float w = std::log2(static_cast<float>(Screen::width()) / referenceResolution_.x);
    const float h = std::log2(static_cast<float>(Screen::height()) / referenceResolution_.y);
    return std::exp2(w + (h - w) * match_);
}

Vec2 Canvas::size() const {
    const float k = scaleFactor();
    return {static_cast<float>(Screen::width()) / k, static_cast<float>(Screen::height()) / k};
}

} // namespace atl::engine
