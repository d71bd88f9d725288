#pragma once

#include "engine/physics/Collider2D.hpp"

namespace atl::engine {

/// A circle of `radius` (local units; scaled by the larger of the object's
/// x and y scale) centred on `offset`.
class CircleCollider2D final : public Collider2D {
public:
    CircleCollider2D() = default;
    explicit CircleCollider2D(float radius) : radius_(radius) {}

    [[nodiscard]] float radius() const { return radius_; }
    void SetRadius(float radius);

    [[nodiscard]] ColliderShape2D Shape() const override;

private:
    float radius_ = 0.5f;
};

} // namespace atl::engine
