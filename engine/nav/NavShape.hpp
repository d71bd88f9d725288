#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

#include <vector>

namespace atl::engine {

/// A walkable convex polygon on its object (local units, either winding),
/// with its area kind. The surface's rebuild takes every active one, in world
/// units. A tile's ground template carries one.
class NavShape final : public Component {
public:
    NavShape() = default;
    NavShape(std::vector<Vec2> points, int area) : points_(std::move(points)), area_(area) {}

    [[nodiscard]] const std::vector<Vec2>& points() const { return points_; }
    void SetPoints(std::vector<Vec2> points) { points_ = std::move(points); }
    /// Area kind 0…15 (what each means is the game's: the island's land and water).
    [[nodiscard]] int area() const { return area_; }
    void SetArea(int area) { area_ = area; }

    /// The ground of one island tile, `width` by `height`, centred on the
    /// object. Columns are staggered by half a row, so the left and right
    /// sides meet two neighbours each: they carry a corner at their middle,
    /// making every shared stretch a whole edge of both tiles.
    [[nodiscard]] static std::vector<Vec2> TileGround(float width, float height);

private:
    std::vector<Vec2> points_;
    int area_ = 0;
};

} // namespace atl::engine
