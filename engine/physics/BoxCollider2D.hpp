#pragma once

#include "engine/physics/Collider2D.hpp"

namespace atl::engine {

/// A rectangle of `size` (local units, before scale) centred on `offset`.
class BoxCollider2D final : public Collider2D {
public:
    BoxCollider2D() = default;
    explicit BoxCollider2D(Vec2 size) : size_(size) {}

    [[nodiscard]] Vec2 size() const { return size_; }
    void SetSize(Vec2 size);

    [[nodiscard]] ColliderShape2D Shape() const override;

private:
    Vec2 size_{1, 1};
};

} // namespace atl::engine
