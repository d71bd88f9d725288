/*
 * SetRadius drops the sign before marking the shape dirty, so -3 is stored as 3 and Shape passes
 * on 3.
 */
#include "engine/physics/CircleCollider2D.hpp"

#include <cmath>

namespace atl::engine {

void CircleCollider2D::SetRadius(float radius) {
    radius_ = std::abs(radius);
    MarkShapeDirty();
}

ColliderShape2D CircleCollider2D::Shape() const {
    return {.kind = ColliderShape2D::Kind::Circle, .center = offset(), .radius = radius_};
}

} // namespace atl::engine
