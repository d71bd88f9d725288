/*
 * SetSize drops the signs before marking the shape dirty: (-4, 2) is stored as (4, 2), giving
 * halfSize (2, 1).
 */
#include "engine/physics/BoxCollider2D.hpp"

#include <cmath>

namespace atl::engine {

void BoxCollider2D::SetSize(Vec2 size) {
    size_ = {std::abs(size.x), std::abs(size.y)};
    MarkShapeDirty();
}

ColliderShape2D BoxCollider2D::Shape() const {
    return {.kind = ColliderShape2D::Kind::Box, .center = offset(), .halfSize = size_ * 0.5f};
}

} // namespace atl::engine
