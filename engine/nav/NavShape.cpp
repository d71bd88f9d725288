/*
 * Walks the tile's outline from (-hw, -hh); a 4 by 2 tile gets side middles (2, 0) and (-2, 0).
 */
#include "engine/nav/NavShape.hpp"

namespace atl::engine {

std::vector<Vec2> NavShape::TileGround(float width, float height) {
    const float hw = width * 0.5f;
    const float hh = height * 0.5f;
    return {{-hw, -hh}, {hw, -hh}, {hw, 0}, {hw, hh}, {-hw, hh}, {-hw, 0}};
}

} // namespace atl::engine
