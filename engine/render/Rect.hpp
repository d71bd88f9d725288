#pragma once

#include "engine/core/Math.hpp"

namespace atl::engine {

/// An axis-aligned rectangle: `x`, `y` is the lower-left corner (y up), in the
/// units of whoever holds it (screen pixels, canvas units).
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    [[nodiscard]] constexpr float xMax() const { return x + width; }
    [[nodiscard]] constexpr float yMax() const { return y + height; }
    [[nodiscard]] constexpr Vec2 center() const { return {x + width / 2, y + height / 2}; }
    [[nodiscard]] constexpr Vec2 size() const { return {width, height}; }
    /// Inclusive of the lower-left edges, exclusive of the upper-right ones.
    [[nodiscard]] constexpr bool Contains(Vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    [[nodiscard]] constexpr bool Overlaps(const Rect& o) const {
        return x < o.xMax() && o.x < xMax() && y < o.yMax() && o.y < yMax();
    }
    constexpr bool operator==(const Rect&) const = default;
};

} // namespace atl::engine
