#pragma once

#include "engine/core/Math.hpp"

#include <algorithm>

namespace atl::engine {

/// An axis-aligned box in world units (z is carried along, flat for 2D shapes).
struct Bounds {
    Vec3 center;
    /// Full size; `extents` is half of it.
    Vec3 size;

    [[nodiscard]] constexpr Vec3 extents() const { return size * 0.5f; }
    [[nodiscard]] constexpr Vec3 min() const { return center - extents(); }
    [[nodiscard]] constexpr Vec3 max() const { return center + extents(); }
    /// Whether the point lies inside or on the box in x and y (z is ignored).
    [[nodiscard]] constexpr bool Contains(Vec2 p) const {
        const Vec3 lo = min();
        const Vec3 hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
    }
    [[nodiscard]] static constexpr Bounds FromMinMax(Vec3 lo, Vec3 hi) { return {(lo + hi) * 0.5f, hi - lo}; }
};

} // namespace atl::engine
