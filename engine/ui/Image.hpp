#pragma once

#include "engine/ui/Graphic.hpp"

#include <memory>

namespace atl::engine {

struct Texture;

/// A picture stretched over its rectangle, multiplied by its colour; without
/// a picture, a rectangle filled with the colour.
class Image : public Graphic {
public:
    Image() = default;
    explicit Image(std::shared_ptr<const Texture> sprite) : sprite_(std::move(sprite)) {}

    [[nodiscard]] const std::shared_ptr<const Texture>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<const Texture> sprite) { sprite_ = std::move(sprite); }
    /// Keep the picture's proportions inside the rectangle (centred).
    [[nodiscard]] bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool keep) { preserveAspect_ = keep; }

    void Draw(Renderer& renderer, const Rect& screenRect, float scale) override;

private:
    std::shared_ptr<const Texture> sprite_;
    bool preserveAspect_ = false;
};

} // namespace atl::engine
