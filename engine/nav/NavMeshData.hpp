#pragma once

#include "engine/core/Math.hpp"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace atl::engine {

/// One walkable convex polygon in world units (either winding) and its area
/// kind (0…15).
struct NavPolygon {
    std::vector<Vec2> points;
    int area = 0;
};

/// Where a query landed on the mesh.
struct NavMeshHit {
    Vec3 position;
    /// From the query point to `position`, world units.
    float distance = 0;
    /// The area bit of the polygon hit (1 << area).
    int mask = 0;
    bool hit = false;
};

enum class NavMeshPathStatus {
    /// The path ends at the destination.
    PathComplete,
    /// The destination cannot be reached: the path ends as near to it as the mesh allows.
    PathPartial,
    /// No path at all (no mesh, or the start is off it).
    PathInvalid,
};

/// A computed path: its corners from the start to the end point.
struct NavMeshPath {
    std::vector<Vec2> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    void Clear() {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
};

/// A navigation mesh built from walkable convex polygons: vertices that meet
/// are welded, an edge of one polygon that touches several edges of its
/// neighbours is split at their corners so that every shared stretch becomes
/// a link, and the result goes into a Detour polygon mesh: one polygon per
/// input polygon, cut in convex pieces where it has more than six corners or
/// corners on a straight side (an island tile becomes two).
/// Queries take an area mask (bit n = area n) and, for paths, an agent
/// radius that keeps corners that much away from the mesh's edge.
/// Main loop only; a rebuild invalidates every earlier query result.
class NavMeshData {
public:
    NavMeshData();
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    /// Replaces the mesh. Polygons with fewer than three distinct points or
    /// no area are skipped. False (and an empty mesh) when nothing walkable
    /// is left or Detour refuses the data. The same polygons as last time
    /// (in any order) keep the mesh as it is: no rebuild, no new version.
    bool Build(std::span<const NavPolygon> polygons);
    void Clear();

    [[nodiscard]] bool empty() const;
    /// Grows with every Build and Clear, so holders of old results can tell.
    [[nodiscard]] std::uint64_t version() const { return version_; }
    /// Whether the last rebuild may have changed the mesh within `margin` of
    /// the segment from `a` to `b`: a polygon removed, added or moved there
    /// (or everything, after a first build or a clear). Paths that stay clear
    /// of every change are still good on the new mesh.
    [[nodiscard]] bool ChangedNear(Vec2 a, Vec2 b, float margin) const;
    [[nodiscard]] int polygonCount() const;

    /// The nearest point of the mesh within `maxDistance` of `point` on a
    /// polygon whose area is in `areaMask`.
    [[nodiscard]] NavMeshHit SamplePosition(Vec2 point, float maxDistance, int areaMask) const;
    /// The path over areas in `areaMask` from `from` to `to`, both first
    /// moved to the nearest point of the mesh within `searchDistance`.
    bool CalculatePath(Vec2 from, Vec2 to, int areaMask, float agentRadius, float searchDistance,
                       NavMeshPath& path) const;
    /// Whether the straight line from `from` to `to` stays on areas in `areaMask`.
    [[nodiscard]] bool Raycast(Vec2 from, Vec2 to, int areaMask) const;

    /// Travel cost factor of an area (1 by default; ≥ 1).
    void SetAreaCost(int area, float cost);
    [[nodiscard]] float GetAreaCost(int area) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::uint64_t version_ = 0;
    struct Box {
        Vec2 lo;
        Vec2 hi;
    };
    struct Stamp {
        std::uint64_t hash;
        Box box;
        bool operator<(const Stamp& o) const { return hash < o.hash; }
    };
    std::vector<Stamp> stamps_;   // the polygons of the current mesh, by hash
    std::vector<Box> changed_;    // what the last rebuild changed
    bool allChanged_ = true;
};

} // namespace atl::engine
