/*
 * Walks agents over small tile islands frame by frame and checks their planned way, speed, resting
 * place and behaviour when the mesh changes under them. The fixture owns an engine and puts a
 * surface in it. A test usually builds the mesh from an Island, places an agent, gives it a
 * destination and lets Walk step the engine, which records the agent's positions in path_. A
 * destination may also come before the mesh and then waits for it. Rebuilds happen between steps,
 * so the next step is the first to meet the new mesh.
 */
#include "NavTestIsland.hpp"

#include "engine/core/Engine.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/nav/NavMeshSurface.hpp"

#include <gtest/gtest.h>

using namespace atl::engine;
using namespace atl::engine::test;

namespace {

// Twenty frames make a second. At speed 3 a frame covers at most 0.15 units, the bound on which
// the jump checks below rest.
constexpr float kFrame = 0.05f;

// GoogleTest builds a new fixture for each test, so the engine, surface and recorded path start
// afresh. Within one test they are shared by all its cases.
class NavMeshAgentTest : public ::testing::Test {
protected:
    // The members, engine_ among them, are already constructed when this body runs. That matters
    // because GameObject::Create takes no engine argument. The surface has no mesh yet; a test has
    // to build one.
    NavMeshAgentTest() {
        auto* go = GameObject::Create("Surface");
        surface_ = go->AddComponent<NavMeshSurface>();
    }

    // Places the agent at z = 3 while the destinations use z = 0, so a walk that took over the
    // goal's z would be noticed. The mask has one bit per area, `1 << area`; -1 sets all bits and
    // so admits every area.
    NavMeshAgent* Agent(Vec2 at, float speed, int areaMask) {
        auto* go = GameObject::Create("Animal");
        go->transform().SetPosition({at.x, at.y, 3});
        auto* agent = go->AddComponent<NavMeshAgent>();
        agent->SetSpeed(speed);
        agent->SetAreaMask(areaMask);
        agent->SetRadius(0.3f);
        agent->SetUpdateRotation(false);
        return agent;
    }

    /// Runs frames until the agent stops or `maxFrames`; returns the longest
    /// step it made in one frame. `everyFrame` runs before each frame.
    float Walk(NavMeshAgent* agent, int maxFrames, const std::function<void(int)>& everyFrame = {}) {
        float longest = 0;
        Vec2 last = agent->transform().position().xy();
        for (int i = 0; i < maxFrames; ++i) {
            // Called before the step, so a mesh rebuilt here at frame i is already in place when
            // step i runs. An empty function counts as false and is skipped.
            if (everyFrame) everyFrame(i);
            engine_.Step(kFrame);
            const Vec2 now = agent->transform().position().xy();
            longest = std::max(longest, (now - last).Length());
            // Positions are appended and never cleared here, so a second Walk adds to those of the
            // first. Steps made directly on the engine are not recorded.
            path_.push_back(now);
            last = now;
            // Both conditions are needed: an agent waiting for a mesh has no path yet but has not
            // finished. An agent held by SetIsStopped keeps its path, so Walk then runs all
            // maxFrames.
            if (!agent->hasPath() && !agent->pathPending()) break;
        }
        return longest;
    }

    Engine engine_;
    NavMeshSurface* surface_ = nullptr;
    std::vector<Vec2> path_;  // where the agent stood after each frame
};

// Water in column 2 on rows 1 to 3. On a 5 × 5 island rows 0 and 4 stay open, so a land agent can
// go round while a swimmer goes through.
const std::set<std::pair<int, int>> kWaterWall{{2, 1}, {2, 2}, {2, 3}};

TEST_F(NavMeshAgentTest, LandAgentWalksRoundTheWaterAtItsSpeedAndArrives) {
    ASSERT_TRUE(surface_->BuildNavMesh(Island(5, 5, kWaterWall)));
    // Start and goal are both on row 2, so the straight line between them meets the water tile (2,
    // 2).
    NavMeshAgent* agent = Agent(TileCentre(0, 2), 3.0f, 1 << kLand);
    ASSERT_TRUE(agent->SetDestination(Vec3(TileCentre(4, 2).x, TileCentre(4, 2).y, 0)));
    // With a mesh in place SetDestination plans at once, so status and distance can be read before
    // any frame has run.
    EXPECT_FALSE(agent->pathPending());
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    const float planned = agent->remainingDistance();
    EXPECT_GT(planned, 16.0f) << "round the water, not the 14.5 straight across";

    // One step by hand, to look at the agent while it is under way. Walk would return only after
    // it has stopped, when the velocity is zero again.
    engine_.Step(kFrame);
    EXPECT_GT(agent->velocity().Length(), 0.0f);
    EXPECT_LT(agent->remainingDistance(), planned);
    const float longest = Walk(agent, 400);

    // 3 × 0.05 = 0.15 per frame; the added 0.0001 only absorbs float rounding.
    EXPECT_LE(longest, 3.0f * kFrame + 1e-4f);
    EXPECT_NEAR((agent->transform().position().xy() - TileCentre(4, 2)).Length(), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(agent->transform().position().z, 3.0f) << "z is the drawing order and stays";
    EXPECT_FALSE(agent->hasPath());
    EXPECT_FLOAT_EQ(agent->remainingDistance(), 0.0f);
    EXPECT_FLOAT_EQ(agent->velocity().Length(), 0.0f);
    for (Vec2 p : path_) {
        for (auto [x, y] : kWaterWall) ASSERT_FALSE(InTile(p, x, y, 0.01f)) << p.x << "," << p.y;
    }
}

TEST_F(NavMeshAgentTest, OceanAgentSwimsStraightAcross) {
    ASSERT_TRUE(surface_->BuildNavMesh(Island(5, 5, kWaterWall)));
    NavMeshAgent* agent = Agent(TileCentre(0, 2), 3.0f, (1 << kLand) | (1 << kWater));
    ASSERT_TRUE(agent->SetDestination(Vec3(TileCentre(4, 2).x, TileCentre(4, 2).y, 0)));
    // Four columns of 3.625 each make 14.5, which is the direct line.
    EXPECT_NEAR(agent->remainingDistance(), 14.5f, 0.01f);
    Walk(agent, 400);
    EXPECT_NEAR((agent->transform().position().xy() - TileCentre(4, 2)).Length(), 0.0f, 1e-3f);
    // Arriving alone would not show which way was taken. A frame covers 0.15 of a tile 3.625 wide,
    // so a crossing is sure to leave recorded positions inside it.
    EXPECT_TRUE(std::any_of(path_.begin(), path_.end(), [](Vec2 p) { return InTile(p, 2, 2); }));
}

// A single agent goes through the phases in order: speeding up, holding, being stopped, resuming,
// braking at the goal, losing its path. Each phase starts from the speed and place the last one
// left.
TEST_F(NavMeshAgentTest, AccelerationStoppingDistanceIsStoppedAndResetPath) {
    ASSERT_TRUE(surface_->BuildNavMesh(Island(4, 1)));
    NavMeshAgent* agent = Agent(TileCentre(0, 0), 2.0f, -1);
    agent->SetAcceleration(4.0f);
    agent->SetStoppingDistance(1.0f);
    const Vec2 goal = TileCentre(2, 0) + Vec2{0, -1.0f};  // 7.25 to the right, on row 0 of column 2
    ASSERT_TRUE(agent->SetDestination(Vec3(goal.x, goal.y, 0)));

    engine_.Step(kFrame);
    // 4 × 0.05 = 0.2 after the first frame, starting from rest.
    EXPECT_NEAR(agent->velocity().Length(), 4.0f * kFrame, 1e-4f) << "speeds up by its acceleration";
    // At 0.2 more per frame the top speed of 2 is reached in the tenth frame. The step above and
    // these ten make eleven.
    Walk(agent, 10);
    EXPECT_NEAR(agent->velocity().Length(), 2.0f, 1e-4f) << "and holds its top speed";

    agent->SetIsStopped(true);
    // Stopping is not instant: one frame takes 0.2 off, from 2.0 to 1.8. The remaining 1.8 needs
    // nine more frames, well within the 20 given below.
    engine_.Step(kFrame);
    EXPECT_NEAR(agent->velocity().Length(), 2.0f - 4.0f * kFrame, 1e-4f) << "slows down by its acceleration";
    Walk(agent, 20);
    EXPECT_FLOAT_EQ(agent->velocity().Length(), 0.0f);
    EXPECT_TRUE(agent->hasPath()) << "a stopped agent keeps its path";
    const Vec2 held = agent->transform().position().xy();
    engine_.Step(kFrame);
    // Compared exactly, without tolerance: a held agent must not even creep.
    EXPECT_EQ(agent->transform().position().xy(), held);

    agent->SetIsStopped(false);
    Walk(agent, 200, [&](int) {});
    // It brakes and rests its stopping distance before the goal.
    EXPECT_NEAR(agent->remainingDistance(), 1.0f, 0.01f);
    // Both the path left and the straight distance come to 1. The remaining distance is thus
    // measured to the goal itself, not to the point where the agent rests.
    EXPECT_NEAR((agent->transform().position().xy() - goal).Length(), 1.0f, 0.01f);
    // More frames after coming to rest, to show that it stays there and does not start again for
    // the last unit.
    for (int i = 0; i < 5; ++i) engine_.Step(kFrame);
    EXPECT_FLOAT_EQ(agent->velocity().Length(), 0.0f);

    // Resting short of the goal left a distance of 1; dropping the path is what brings it to 0.
    agent->ResetPath();
    EXPECT_FALSE(agent->hasPath());
    EXPECT_FLOAT_EQ(agent->remainingDistance(), 0.0f);
    EXPECT_FALSE(agent->pathPending());
}

TEST_F(NavMeshAgentTest, DestinationBeforeTheFirstBuildIsPendingUntilTheMeshExists) {
    // Tiles as scene objects with their ground shape, the way the island has them.
    for (int x = 0; x < 3; ++x) {
        auto* tile = GameObject::Create("Tile");
        const Vec2 c = TileCentre(x, 0);
        tile->transform().SetPosition({c.x, c.y, c.y});
        tile->AddComponent<NavShape>(NavShape::TileGround(3.625f, 2.72f), kLand);
    }
    NavMeshAgent* agent = Agent(TileCentre(0, 0), 3.0f, -1);
    // Without a mesh the destination is accepted and kept, so true does not mean that a path
    // exists.
    EXPECT_TRUE(agent->SetDestination(Vec3(TileCentre(2, 0).x, TileCentre(2, 0).y, 0)));
    EXPECT_TRUE(agent->pathPending());
    // The distance reads 0 while the path is pending, just as it does on arrival. Code that waits
    // for arrival has to ask pathPending as well.
    EXPECT_FLOAT_EQ(agent->remainingDistance(), 0.0f);
    engine_.Step(kFrame);
    EXPECT_TRUE(agent->pathPending()) << "still no mesh";
    EXPECT_EQ(agent->transform().position().xy(), TileCentre(0, 0));

    // Without an argument the surface gathers its ground from the NavShape components in the
    // scene, here the three tiles made above.
    ASSERT_TRUE(surface_->BuildNavMesh());
    // Three tiles give six polygons, two for each tile.
    EXPECT_EQ(surface_->data().polygonCount(), 6);
    // This one step both plans the waiting path and makes the first move along it, as the check on
    // x shows.
    engine_.Step(kFrame);
    EXPECT_FALSE(agent->pathPending());
    EXPECT_TRUE(agent->hasPath());
    EXPECT_GT(agent->transform().position().x, 0.0f);
    Walk(agent, 200);
    EXPECT_NEAR((agent->transform().position().xy() - TileCentre(2, 0)).Length(), 0.0f, 1e-3f);
}

TEST_F(NavMeshAgentTest, UnreachableOrFarDestinations) {
    // Column 2 is water on all three rows, so land offers no way from one side to the other.
    ASSERT_TRUE(surface_->BuildNavMesh(Island(5, 3, {{2, 0}, {2, 1}, {2, 2}})));
    NavMeshAgent* agent = Agent(TileCentre(0, 1), 3.0f, 1 << kLand);
    // Across all-water column 2: partial, and the agent stops on its own shore.
    ASSERT_TRUE(agent->SetDestination(Vec3(TileCentre(4, 1).x, TileCentre(4, 1).y, 0)));
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathPartial);
    Walk(agent, 300);
    // Column 1 has its centre at 3.625 and its right edge half a tile further, at 3.625 × 1.5 =
    // 5.4375. That edge is the shore.
    EXPECT_LE(agent->transform().position().x, 3.625f * 1.5f + 1e-3f);
    // For a partial path the distance counts to the path's own end, so it reaches 0 though the
    // goal was never reached. Only the status tells the two apart.
    EXPECT_FLOAT_EQ(agent->remainingDistance(), 0.0f);
    EXPECT_FALSE(agent->pathPending());

    // Far out at sea, beyond any search: refused, and the agent stays put.
    const Vec2 before = agent->transform().position().xy();
    // Unlike the partial path above, this returns false and leaves no path behind, so the step
    // that follows has nothing to walk.
    EXPECT_FALSE(agent->SetDestination(Vec3(100, 100, 0)));
    EXPECT_FALSE(agent->hasPath());
    engine_.Step(kFrame);
    EXPECT_EQ(agent->transform().position().xy(), before);
}

// The map builder rebuilds every 2 seconds and after each tile change; the
// agents walking at that moment must carry on without a jump.
TEST_F(NavMeshAgentTest, RebuildWhileWalking) {
    struct Case {
        const char* name;
        std::set<std::pair<int, int>> removed;  // tiles gone in the rebuild
        std::pair<int, int> removedUnderAgentAt;  // or the tile the agent stands on then (-1: none)
        bool reachesGoal;
    };
    const Case cases[] = {
        {"same tiles again", {}, {-1, -1}, true},
        {"the goal's tile removed", {{5, 0}}, {-1, -1}, false},
        {"a tile ahead removed", {{3, 0}}, {-1, -1}, true},  // round by row 1
        {"the tile under the agent removed", {}, {2, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the full island again, which undoes the tiles removed by the case
        // before.
        ASSERT_TRUE(surface_->BuildNavMesh(Island(6, 2)));
        NavMeshAgent* agent = Agent(TileCentre(0, 0), 3.0f, -1);
        const Vec2 goal = TileCentre(5, 0);
        ASSERT_TRUE(agent->SetDestination(Vec3(goal.x, goal.y, 0)));
        // The fixture's list is shared by all cases, so positions from the previous agent have to
        // go.
        path_.clear();
        // A copy, because the callback may add the tile under the agent, and the checks after the
        // walk need the complete set.
        std::set<std::pair<int, int>> gone = c.removed;
        const float longest = Walk(agent, 600, [&](int frame) {
            if (frame != 40) return;  // 2 s in: 6 units walked, on tile (2, 0)
            if (c.removedUnderAgentAt.first >= 0) {
                // Makes sure the case tests what its name says: column 2 runs from 5.4375 to
                // 9.0625, and after 6 units the agent is inside it. A failing ASSERT here leaves
                // only the callback, not the whole test.
                ASSERT_TRUE(InTile(agent->transform().position().xy(), c.removedUnderAgentAt.first,
                                   c.removedUnderAgentAt.second));
                gone.insert(c.removedUnderAgentAt);
            }
            ASSERT_TRUE(surface_->BuildNavMesh(Island(6, 2, {}, gone)));
        });
        // Walk measures every frame, including the one right after the rebuild. Even an agent
        // whose tile vanished has to leave the gap at walking speed instead of being set onto the
        // mesh.
        EXPECT_LE(longest, 3.0f * kFrame + 1e-4f) << "never a jump";
        const Vec2 end = agent->transform().position().xy();
        EXPECT_FALSE(agent->hasPath()) << "it finished walking";
        EXPECT_TRUE(surface_->data().SamplePosition(end, 1e-3f, -1).hit) << "it stands on the mesh: " << end.x << "," << end.y;
        for (auto [x, y] : gone) EXPECT_FALSE(InTile(end, x, y, 0.01f)) << "it never stops on a removed tile";
        if (c.reachesGoal) {
            EXPECT_NEAR((end - goal).Length(), 0.0f, 1e-3f);
        } else {
            // The goal's tile (5, 0) is gone; the nearest ground left is the bottom of (5, 1).
            EXPECT_NEAR((end - Vec2{18.125f, 2.72f}).Length(), 0.0f, 0.01f) << "as near to the goal as the new mesh goes";
        }
        // The next case makes its own agent, so this one is removed before the island is built
        // anew.
        Destroy(&agent->gameObject());
        engine_.Step(kFrame);
    }
}

TEST_F(NavMeshAgentTest, ARebuildAwayFromThePathLeavesItAlone) {
    // Water down column 2 except its top row: the land walk from (0, 0) to
    // (4, 0) goes over the top. Then (2, 0) at the bottom turns to land,
    // far from that walk: the agent keeps its way instead of planning again.
    const std::set<std::pair<int, int>> lake{{2, 0}, {2, 1}, {2, 2}, {2, 3}};
    ASSERT_TRUE(surface_->BuildNavMesh(Island(5, 5, lake)));
    NavMeshAgent* agent = Agent(TileCentre(0, 0), 3.0f, 1 << kLand);
    ASSERT_TRUE(agent->SetDestination(Vec3(TileCentre(4, 0).x, TileCentre(4, 0).y, 0)));
    // Ten frames at 0.15 bring the agent 1.5 units along its way. They bypass Walk, so path_ stays
    // empty until the second part of the test.
    for (int i = 0; i < 10; ++i) engine_.Step(kFrame);
    const float before = agent->remainingDistance();
    ASSERT_GT(before, 20.0f);
    // Row 0 is now open all the way, and the whole trip along it is only 14.5 against the more
    // than 20 still ahead. Planning again would make the distance drop sharply; keeping the path
    // takes off just one frame's 0.15.
    ASSERT_TRUE(surface_->BuildNavMesh(Island(5, 5, {{2, 1}, {2, 2}, {2, 3}})));
    engine_.Step(kFrame);
    EXPECT_NEAR(agent->remainingDistance(), before - 3.0f * kFrame, 1e-3f) << "the same way on";

    // A tile on its way goes: now it plans again, round the hole.
    // The tile 4 units further along the path (the agent stands 1.5 into its first tile).
    const std::vector<Vec2> corners = agent->pathCorners();
    // Follows the corners leg by leg until 4 units are used up. With legs of 3 and 5, the first
    // pass ends on the second corner with 1 left, and the second goes 1/5 along the next leg. left
    // is then negative and ends the loop.
    Vec2 ahead = corners[0];
    float left = 4.0f;
    for (std::size_t i = 1; i < corners.size() && left > 0; ++i) {
        const float leg = (corners[i] - corners[i - 1]).Length();
        ahead = corners[i - 1] + (corners[i] - corners[i - 1]) * (std::min(left, leg) / leg);
        left -= leg;
    }
    // Stays -1 if no tile contains the point, which the assertion below catches before a tile that
    // does not exist is removed.
    int x = -1, y = -1;
    for (int cx = 0; cx < 5; ++cx) {
        for (int cy = 0; cy < 5; ++cy) {
            if (InTile(ahead, cx, cy)) x = cx, y = cy;
        }
    }
    ASSERT_GE(x, 0);
    ASSERT_FALSE(InTile(agent->transform().position().xy(), x, y)) << "a tile ahead, not the one underfoot";
    ASSERT_TRUE(surface_->BuildNavMesh(Island(5, 5, {{2, 1}, {2, 2}, {2, 3}}, {{x, y}})));
    Walk(agent, 400);
    EXPECT_NEAR((agent->transform().position().xy() - TileCentre(4, 0)).Length(), 0.0f, 1e-3f);
    // The earlier frames were not recorded, so path_ holds only positions from after the removal.
    // Having crossed the tile before could not cause a false failure.
    for (Vec2 p : path_) {
        if (InTile(p, x, y, 0.35f)) ADD_FAILURE() << "walked over the removed tile at " << p.x << "," << p.y;
    }
}

TEST_F(NavMeshAgentTest, AHerdCrossingARemovedTileAllFindTheirWay) {
    // 40 walks across the middle of a 7 × 5 island; its middle tile goes.
    ASSERT_TRUE(surface_->BuildNavMesh(Island(7, 5)));
    std::vector<NavMeshAgent*> herd;
    std::vector<Vec2> goals;
    for (int i = 0; i < 40; ++i) {
        const int row = i % 5;
        // Rows repeat every five agents, and i / 5 is whole-number division, giving 0 to 7. The
        // eight agents of a row thus start 0.02 apart: agent 7 is on row 2, shifted by 0.02.
        NavMeshAgent* agent = Agent(TileCentre(0, row) + Vec2{0, 0.02f * static_cast<float>(i / 5)}, 3.0f, -1);
        // The goal row is mirrored, so row 0 heads for row 4 and row 2 goes straight on. The
        // direct lines all meet around tile (3, 2), the one removed later.
        goals.push_back(TileCentre(6, 4 - row));
        ASSERT_TRUE(agent->SetDestination(Vec3(goals.back().x, goals.back().y, 0)));
        herd.push_back(agent);
    }
    std::vector<Vec2> last;
    // Start positions, so that the first frame is checked for a jump too.
    for (NavMeshAgent* a : herd) last.push_back(a->transform().position().xy());
    bool removed = false;
    for (int frame = 0; frame < 400; ++frame) {
        // After 20 frames nobody has gone further than 3 units, while column 3 begins at 9.0625.
        // All agents are still short of the tile, with their paths already planned.
        if (frame == 20) {
            ASSERT_TRUE(surface_->BuildNavMesh(Island(7, 5, {}, {{3, 2}})));
            removed = true;
        }
        engine_.Step(kFrame);
        for (std::size_t i = 0; i < herd.size(); ++i) {
            const Vec2 now = herd[i]->transform().position().xy();
            ASSERT_LE((now - last[i]).Length(), 3.0f * kFrame + 1e-4f) << "agent " << i << " jumped";
            last[i] = now;
        }
    }
    ASSERT_TRUE(removed);
    for (std::size_t i = 0; i < herd.size(); ++i) {
        EXPECT_FALSE(herd[i]->hasPath()) << "agent " << i << " still walking";
        // Eight agents share each goal, and all must end within 0.001 of it, so they may stand on
        // one another; nothing pushes them apart.
        EXPECT_NEAR((last[i] - goals[i]).Length(), 0.0f, 1e-3f) << "agent " << i;
    }
}

TEST_F(NavMeshAgentTest, AgentTypesGiveSpeedRadiusAndAreas) {
    const int swimmer = NavMesh::AddAgentType({.name = "Ocean", .radius = 0.2f, .speed = 1.5f,
                                               .areaMask = (1 << kLand) | (1 << kWater)});
    EXPECT_EQ(NavMesh::FindAgentType("Ocean"), swimmer);
    EXPECT_EQ(NavMesh::FindAgentType("Nobody"), -1);
    ASSERT_TRUE(surface_->BuildNavMesh(Island(5, 5, kWaterWall)));
    // Speed 9, the helper's radius of 0.3 and mask 1 are there to be replaced: setting the type
    // has to overwrite all three.
    NavMeshAgent* agent = Agent(TileCentre(0, 2), 9.0f, 1);
    agent->SetAgentTypeID(swimmer);
    EXPECT_FLOAT_EQ(agent->speed(), 1.5f);
    EXPECT_FLOAT_EQ(agent->radius(), 0.2f);
    ASSERT_TRUE(agent->SetDestination(Vec3(TileCentre(4, 2).x, TileCentre(4, 2).y, 0)));
    EXPECT_NEAR(agent->remainingDistance(), 14.5f, 0.01f) << "the type's areas include water";

    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition(Vec3(TileCentre(2, 2).x, TileCentre(2, 2).y, 0), &hit, 0.5f, 1 << kWater));
    EXPECT_EQ(hit.mask, 1 << kWater);
    // The same point and radius as above, but only the mask differs: there is no land within 0.5
    // of the middle of the water tile.
    EXPECT_FALSE(NavMesh::SamplePosition(Vec3(TileCentre(2, 2).x, TileCentre(2, 2).y, 0), &hit, 0.5f, 1 << kLand));
    // hit still held the water found before, so a failed search has to clear the flag, not merely
    // return false.
    EXPECT_FALSE(hit.hit);
}

TEST_F(NavMeshAgentTest, EachEngineKeepsItsOwnSurfacesAndAgentTypes) {
    ASSERT_TRUE(surface_->BuildNavMesh(Island(5, 5, kWaterWall)));
    const int swimmer = NavMesh::AddAgentType({.name = "Ocean", .radius = 0.2f, .speed = 1.5f});
    const Vec3 onLand(TileCentre(0, 2).x, TileCentre(0, 2).y, 0);
    {
        // The static calls take no engine, so they answer for the engine made last. While this one
        // lives, the first world's surface, mesh and agent types must not be visible.
        Engine other;  // a second world: none of the first one's navigation in it
        EXPECT_EQ(NavMeshSurface::active(), nullptr);
        // The hit pointer may be null when only the yes or no is wanted.
        EXPECT_FALSE(NavMesh::SamplePosition(onLand, nullptr, 0.5f, NavMesh::AllAreas));
        EXPECT_EQ(NavMesh::FindAgentType("Ocean"), -1);
        // Objects created now belong to the second world, so its surface becomes the active one
        // without touching surface_.
        auto* go = GameObject::Create("Surface");
        auto* own = go->AddComponent<NavMeshSurface>();
        EXPECT_EQ(NavMeshSurface::active(), own);
    }
    // The block's end has destroyed the second engine, and the first is current again with its
    // mesh and type id unchanged.
    EXPECT_EQ(NavMeshSurface::active(), surface_);
    EXPECT_TRUE(NavMesh::SamplePosition(onLand, nullptr, 0.5f, NavMesh::AllAreas));
    EXPECT_EQ(NavMesh::FindAgentType("Ocean"), swimmer);
}

} // namespace
