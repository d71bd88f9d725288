#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

#include <memory>
#include <optional>

namespace atl::engine {

struct Texture;

/// Draws a picture at its object's position in the world. Its world size is
/// the picture's pixel size / `pixelsPerUnit` (100 by default) times the
/// object's scale; a negative scale mirrors it. Drawing order: lower
/// `sortingOrder` first; within an order, greater z first (z = y on the
/// island, so objects lower on the screen come in front); then scene order.
/// A static sprite (the ground and its decorations) belongs to the
/// background: it is drawn beneath every other sprite, into a layer that is
/// redrawn only when a static sprite or the camera changes.
class SpriteRenderer : public Component {
public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(std::shared_ptr<const Texture> sprite) : sprite_(std::move(sprite)) {}

    /// Null draws nothing (unless `size` is set: then a rectangle of `color`).
    [[nodiscard]] const std::shared_ptr<const Texture>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<const Texture> sprite) { sprite_ = std::move(sprite); }

    /// Multiplies the picture's colours (white leaves them as they are).
    [[nodiscard]] Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    [[nodiscard]] bool flipX() const { return flipX_; }
    void SetFlipX(bool flip) { flipX_ = flip; }
    [[nodiscard]] bool flipY() const { return flipY_; }
    void SetFlipY(bool flip) { flipY_ = flip; }
    [[nodiscard]] int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    [[nodiscard]] bool isStatic() const { return static_; }
    void SetStatic(bool isStatic) { static_ = isStatic; }

    /// Picture pixels per world unit.
    [[nodiscard]] float pixelsPerUnit() const { return pixelsPerUnit_; }
    void SetPixelsPerUnit(float ppu) { pixelsPerUnit_ = ppu > 0 ? ppu : 100.0f; }
    /// Point of the picture at the object's position, 0…1 from the lower-left corner.
    [[nodiscard]] Vec2 pivot() const { return pivot_; }
    void SetPivot(Vec2 p) { pivot_ = p; }
    /// World size before scaling; unset: from the picture and `pixelsPerUnit`.
    [[nodiscard]] std::optional<Vec2> size() const { return size_; }
    void SetSize(std::optional<Vec2> s) { size_ = s; }

private:
    std::shared_ptr<const Texture> sprite_;
    Color color_{};
    bool flipX_ = false;
    bool flipY_ = false;
    int sortingOrder_ = 0;
    bool static_ = false;
    float pixelsPerUnit_ = 100.0f;
    Vec2 pivot_{0.5f, 0.5f};
    std::optional<Vec2> size_;
};

} // namespace atl::engine
