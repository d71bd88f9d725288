/*
 * Builds navigation meshes from small sets of polygons and checks the paths, nearest-point lookups
 * and change reports they give. Each test makes its own mesh, and a build has to succeed before
 * paths or positions are asked of it; the last test follows a good build with a failing one. Most
 * use the staggered tile island, whose spacing of 3.625 by 2.72 is the source of the expected
 * distances. Paths are judged by their status, their total length and points sampled along them,
 * so the tests don't depend on which corners the mesh picks.
 */
#include "NavTestIsland.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace atl::engine;
using namespace atl::engine::test;

namespace {

// Starting at the second corner makes a path with no corner or just one measure 0.
float PathLength(const NavMeshPath& path) {
    float total = 0;
    for (std::size_t i = 1; i < path.corners.size(); ++i) total += (path.corners[i] - path.corners[i - 1]).Length();
    return total;
}

/// Points every 0.05 units along the path.
std::vector<Vec2> Samples(const NavMeshPath& path) {
    std::vector<Vec2> out;
    for (std::size_t i = 1; i < path.corners.size(); ++i) {
        const Vec2 a = path.corners[i - 1];
        const Vec2 b = path.corners[i];
        // The count rounds down, so a segment of 0.12 gets 2 steps of 0.06. The minimum of 1 keeps
        // the division below from being 0 / 0 when two corners coincide.
        const int steps = std::max(1, static_cast<int>((b - a).Length() / 0.05f));
        for (int k = 0; k <= steps; ++k) out.push_back(a + (b - a) * (static_cast<float>(k) / static_cast<float>(steps)));
    }
    return out;
}

// A 5 × 5 island with a wall of water down the middle column (rows 1 to 3):
// land walkers go round it by row 0 or row 4, swimmers straight across.
const std::set<std::pair<int, int>> kWaterWall{{2, 1}, {2, 2}, {2, 3}};

TEST(NavMeshData, LandAgentGoesAroundTheWaterAndOceanAgentCrossesIt) {
    NavMeshData mesh;
    ASSERT_TRUE(mesh.Build(Island(5, 5, kWaterWall)));
    EXPECT_EQ(mesh.polygonCount(), 50) << "each tile cut in two at its middle corners";
    const Vec2 from = TileCentre(0, 2);
    const Vec2 to = TileCentre(4, 2);
    // Both ends lie in even columns of the same row, so this is 4 × 3.625 = 14.5.
    const float straight = (to - from).Length();

    NavMeshPath land;
    ASSERT_TRUE(mesh.CalculatePath(from, to, 1 << kLand, 0.3f, 1.0f, land));
    EXPECT_EQ(land.status, NavMeshPathStatus::PathComplete);
    EXPECT_NEAR((land.corners.back() - to).Length(), 0.0f, 1e-2f);
    EXPECT_GT(PathLength(land), straight + 2.0f) << "the detour round the water is longer";
    for (Vec2 p : Samples(land)) {
        // The margin shrinks each water tile by 0.01, so a point right on the shoreline doesn't
        // count as wet through rounding.
        for (auto [x, y] : kWaterWall) ASSERT_FALSE(InTile(p, x, y, 0.01f)) << "land path in water at " << p.x << "," << p.y;
    }

    NavMeshPath ocean;
    // The mask holds one bit per area number: bit 0 for land and bit 1 for water, so 3 admits
    // both.
    ASSERT_TRUE(mesh.CalculatePath(from, to, (1 << kLand) | (1 << kWater), 0.3f, 1.0f, ocean));
    EXPECT_EQ(ocean.status, NavMeshPathStatus::PathComplete);
    EXPECT_NEAR(PathLength(ocean), straight, 0.05f) << "straight through the water";
    bool wet = false;
    // Tile (2, 2) holds the midpoint of the straight line, so a path that really crosses has
    // samples in it.
    for (Vec2 p : Samples(ocean)) wet = wet || InTile(p, 2, 2);
    EXPECT_TRUE(wet);
}

TEST(NavMeshData, AgentRadiusKeepsCornersOffTheShore) {
    NavMeshData mesh;
    ASSERT_TRUE(mesh.Build(Island(5, 5, kWaterWall)));
    // Looks only at the turns, leaving out the start and the goal. A path without turns gives 1e9,
    // which the check on the thin path rejects.
    auto nearestWater = [](const NavMeshPath& path) {
        float best = 1e9f;
        for (std::size_t i = 1; i + 1 < path.corners.size(); ++i) {
            for (auto [x, y] : kWaterWall) best = std::min(best, DistanceToTile(path.corners[i], x, y));
        }
        return best;
    };
    NavMeshPath thin, wide;
    ASSERT_TRUE(mesh.CalculatePath(TileCentre(0, 2), TileCentre(4, 2), 1, 0.0f, 1.0f, thin));
    ASSERT_TRUE(mesh.CalculatePath(TileCentre(0, 2), TileCentre(4, 2), 1, 0.4f, 1.0f, wide));
    EXPECT_LT(nearestWater(thin), 1e-3f) << "a point agent turns right at the water's corner";
    EXPECT_GT(nearestWater(wide), 0.39f) << "a wide one keeps its radius away";
    // Keeping away from the water must not push the path over the island's outer edge, so every
    // sample has to lie on land, give or take 0.001.
    for (Vec2 p : Samples(wide)) ASSERT_TRUE(mesh.SamplePosition(p, 1e-3f, 1).hit) << "off the land at " << p.x << "," << p.y;
}

TEST(NavMeshData, WalledOffGoalGivesAPartialPathToTheNearestReachablePoint) {
    // Column 2 is all water: land agents cannot get across at all.
    NavMeshData mesh;
    ASSERT_TRUE(mesh.Build(Island(5, 3, {{2, 0}, {2, 1}, {2, 2}})));
    NavMeshPath path;
    // A goal that can't be reached still counts as success here; only the status tells a partial
    // path from a complete one.
    ASSERT_TRUE(mesh.CalculatePath(TileCentre(0, 1), TileCentre(4, 1), 1 << kLand, 0, 1.0f, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    const Vec2 end = path.corners.back();
    // It stops on the near shore: the right edge of column 1.
    EXPECT_NEAR(end.x, 3.625f * 1.5f, 0.01f);
}

TEST(NavMeshData, SamplePositionHonoursTheAreaMaskAndTheDistance) {
    NavMeshData mesh;
    ASSERT_TRUE(mesh.Build(Island(5, 5, kWaterWall)));
    const Vec2 inWater = TileCentre(2, 2);  // 1.8125 from the shore on either side
    const Vec2 offIsland = TileCentre(0, 2) + Vec2{-3.0f, 0};  // 1.1875 left of the island's edge
    struct Case {
        Vec2 point;
        float maxDistance;
        int mask;
        bool hit;
        float distance;
        int hitMask;
    };
    // The first two rows differ only in reach, 1.0 and 2.0 on either side of the 1.8125 to the
    // shore. The AllAreas rows show that a hit reports the area it landed on, not the mask that
    // was asked for.
    const Case cases[] = {
        {inWater, 1.0f, 1 << kLand, false, 0, 0},
        {inWater, 2.0f, 1 << kLand, true, 1.8125f, 1 << kLand},
        {inWater, 0.1f, 1 << kWater, true, 0.0f, 1 << kWater},
        {inWater, 0.1f, NavMesh::AllAreas, true, 0.0f, 1 << kWater},
        {offIsland, 1.0f, NavMesh::AllAreas, false, 0, 0},
        {offIsland, 1.5f, NavMesh::AllAreas, true, 1.1875f, 1 << kLand},
        {offIsland, 5.0f, 1 << kWater, false, 0, 0},  // the nearest water is farther than 5
    };
    for (const Case& c : cases) {
        const NavMeshHit hit = mesh.SamplePosition(c.point, c.maxDistance, c.mask);
        EXPECT_EQ(hit.hit, c.hit) << c.point.x << "," << c.point.y << " within " << c.maxDistance;
        // The other fields are compared only for a hit that was both expected and found; a
        // mismatch has already been reported above.
        if (!c.hit || !hit.hit) continue;
        EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
        EXPECT_EQ(hit.mask, c.hitMask);
        EXPECT_NEAR((hit.position.xy() - c.point).Length(), hit.distance, 1e-4f);
    }
}

TEST(NavMeshData, EdgesMeetingHalfWayAreSplitSoThePolygonsLink) {
    // Plain rectangles (no middle corners): a 2 × 2 square beside two 1 × 1
    // squares stacked on its right. Only the split of the big square's right
    // edge links it to both.
    NavMeshData mesh;
    const std::vector<NavPolygon> polys{
        {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 0},
        {{{2, 0}, {3, 0}, {3, 1}, {2, 1}}, 0},
        {{{2, 1}, {3, 1}, {3, 2}, {2, 2}}, 0},
    };
    ASSERT_TRUE(mesh.Build(polys));
    // The two lines cross x = 2 at y = 0.675 and y = 1.425, one on each half of the split edge, so
    // both links are needed.
    for (Vec2 goal : {Vec2{2.5f, 0.5f}, Vec2{2.5f, 1.5f}}) {
        NavMeshPath path;
        const Vec2 from{0.5f, 1.2f};
        ASSERT_TRUE(mesh.CalculatePath(from, goal, -1, 0, 0.5f, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete) << goal.y;
        EXPECT_NEAR(PathLength(path), (goal - from).Length(), 1e-3f) << "straight in";
        EXPECT_TRUE(mesh.Raycast(from, goal, -1));
    }
}

TEST(NavMeshData, PolygonsWithMoreCornersThanDetourHoldsAreCutIntoPieces) {
    // A regular 12-gon of radius 3; a walk across it stays straight.
    std::vector<Vec2> ring;
    for (int i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i) * 3.14159265f / 6;
        ring.push_back({3 * std::cos(a), 3 * std::sin(a)});
    }
    NavMeshData mesh;
    ASSERT_TRUE(mesh.Build(std::vector<NavPolygon>{{ring, 0}}));
    EXPECT_GT(mesh.polygonCount(), 1);
    NavMeshPath path;
    ASSERT_TRUE(mesh.CalculatePath({-2.5f, 0.1f}, {2.5f, -0.1f}, -1, 0, 0.5f, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // The walk is 5 across and 0.2 down: sqrt(25 + 0.04) is about 5.004.
    EXPECT_NEAR(PathLength(path), 5.004f, 0.01f);
    EXPECT_TRUE(mesh.SamplePosition({0, 2.8f}, 0.01f, -1).hit);
    // This point is about 4.1 from the centre, so more than 1.1 outside the ring and beyond the
    // 0.5 reach.
    EXPECT_FALSE(mesh.SamplePosition({2.9f, 2.9f}, 0.5f, -1).hit);
}

TEST(NavMeshData, ARebuildKnowsWhatChanged) {
    NavMeshData mesh;
    auto tiles = Island(6, 3);
    ASSERT_TRUE(mesh.Build(tiles));
    // The point is far from every tile and the radius is 0, so only the first build itself can
    // make this true.
    EXPECT_TRUE(mesh.ChangedNear({100, 100}, {100, 100}, 0)) << "a first build changes everything";
    const auto first = mesh.version();

    // The same tiles in another order: the mesh stays, with its version.
    std::reverse(tiles.begin(), tiles.end());
    ASSERT_TRUE(mesh.Build(tiles));
    EXPECT_EQ(mesh.version(), first);

    // Tile (0, 0) moved to (6, 0): a new mesh, changed at both places only.
    auto moved = Island(7, 3, {}, {{0, 0}, {6, 1}, {6, 2}});
    // The seventh column keeps just its bottom tile, so the count stays at 18 and only the place
    // of one tile differs.
    ASSERT_TRUE(mesh.Build(moved));
    EXPECT_GT(mesh.version(), first);
    struct Case {
        Vec2 a, b;
        bool changed;
    };
    // In the last row both ends lie outside the old tile, which spans y from -1.36 to 1.36, so the
    // whole segment has to be tested, not just its ends.
    const Case cases[] = {
        {TileCentre(0, 0), TileCentre(0, 0), true},
        {TileCentre(6, 0), TileCentre(6, 0), true},
        {TileCentre(3, 1), TileCentre(3, 2), false},
        {TileCentre(0, 2), TileCentre(5, 2), false},  // along the top row, clear of both
        {TileCentre(0, 2), TileCentre(0, -1), true},  // a segment crossing the old place
    };
    for (const Case& c : cases) EXPECT_EQ(mesh.ChangedNear(c.a, c.b, 0.1f), c.changed) << c.a.x << "," << c.a.y;
    EXPECT_FALSE(mesh.SamplePosition(TileCentre(0, 0), 0.1f, -1).hit);
    EXPECT_TRUE(mesh.SamplePosition(TileCentre(6, 0), 0.1f, -1).hit);
}

TEST(NavMeshData, EmptyOrDegenerateInputLeavesNoMeshAndQueriesFailCleanly) {
    NavMeshData mesh;
    ASSERT_TRUE(mesh.Build(Island(2, 2)));
    const auto before = mesh.version();
    // Each entry is unusable for its own reason: three corners on one line enclose nothing, two
    // corners make no polygon, and the sound triangle has area 40, which has no bit in a 32-bit
    // mask.
    const std::vector<NavPolygon> junk{{{{0, 0}, {1, 1}, {2, 2}}, 0}, {{{0, 0}, {1, 0}}, 0}, {{{0, 0}, {1, 0}, {0, 1}}, 40}};
    EXPECT_FALSE(mesh.Build(junk));
    EXPECT_TRUE(mesh.empty());
    EXPECT_GT(mesh.version(), before);
    NavMeshPath path;
    // Both points lay on tile (0, 0) of the earlier island, so a failure here shows that the old
    // mesh is gone and not still answering.
    EXPECT_FALSE(mesh.CalculatePath({0, 0}, {1, 1}, -1, 0, 1, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    EXPECT_FALSE(mesh.SamplePosition({0, 0}, 10, -1).hit);
}

} // namespace
