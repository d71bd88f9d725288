#pragma once

#include "engine/nav/NavMesh.hpp"
#include "engine/nav/NavMeshData.hpp"
#include "engine/nav/NavShape.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace atl::engine::test {

/// Two area kinds, as the game's island has.
inline constexpr int kLand = 0;
inline constexpr int kWater = 1;

// The island's grid: columns 3.625 apart, rows 2.72 apart, odd columns half a row up.
inline Vec2 TileCentre(int x, int y) {
    return {3.625f * static_cast<float>(x), 2.72f * static_cast<float>(y) + (x % 2 != 0 ? 1.36f : 0.0f)};
}

inline NavPolygon TilePolygon(int x, int y, int area) {
    NavPolygon p;
    p.area = area;
    for (Vec2 v : NavShape::TileGround(3.625f, 2.72f)) p.points.push_back(TileCentre(x, y) + v);
    return p;
}

/// A width × height island; the listed tiles are water, the rest land.
inline std::vector<NavPolygon> Island(int width, int height, const std::set<std::pair<int, int>>& water = {},
                                      const std::set<std::pair<int, int>>& missing = {}) {
    std::vector<NavPolygon> polys;
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            if (missing.count({x, y})) continue;
            polys.push_back(TilePolygon(x, y, water.count({x, y}) ? kWater : kLand));
        }
    }
    return polys;
}

/// Whether the point lies inside the tile's rectangle (with a margin inwards).
inline bool InTile(Vec2 p, int x, int y, float margin = 0) {
    const Vec2 c = TileCentre(x, y);
    return std::abs(p.x - c.x) < 3.625f * 0.5f - margin && std::abs(p.y - c.y) < 2.72f * 0.5f - margin;
}

/// Distance from the point to the tile's rectangle (0 inside).
inline float DistanceToTile(Vec2 p, int x, int y) {
    const Vec2 c = TileCentre(x, y);
    const float dx = std::max(0.0f, std::abs(p.x - c.x) - 3.625f * 0.5f);
    const float dy = std::max(0.0f, std::abs(p.y - c.y) - 2.72f * 0.5f);
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace atl::engine::test
