// Navigation: rebuilding the island's mesh (straight from the tile polygons,
// and through the scene's tile objects as the map builder does), Recast's
// voxel build of the same tiles in the same run as the yardstick, and a
// frame of 100 agents walking.

#include "engine/core/Engine.hpp"
#include "engine/nav/NavMesh.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/nav/NavMeshData.hpp"
#include "engine/nav/NavMeshSurface.hpp"
#include "engine/nav/NavShape.hpp"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using namespace atl::engine;

// Two area kinds, as an island has.
constexpr int kLand = 0;
constexpr int kWater = 1;

constexpr float kTileX = 3.625f;
constexpr float kTileY = 1.36f;

Vec2 TileCentre(int x, int y) {
    return {kTileX * static_cast<float>(x), 2 * kTileY * static_cast<float>(y) + (x % 2 != 0 ? kTileY : 0.0f)};
}

/// `count` tiles in a square-ish block, one in seven water.
std::vector<NavPolygon> Tiles(int count) {
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    std::vector<NavPolygon> polys;
    const auto ground = NavShape::TileGround(kTileX, 2 * kTileY);
    for (int i = 0; i < count; ++i) {
        const int x = i % columns;
        const int y = i / columns;
        NavPolygon p;
        p.area = i % 7 == 3 ? kWater : kLand;
        for (Vec2 v : ground) p.points.push_back(TileCentre(x, y) + v);
        polys.push_back(std::move(p));
    }
    return polys;
}

/// The same tiles with the first one moved past the end of the block: a
/// player moving a tile, the change that makes the map builder rebuild.
std::vector<NavPolygon> WithFirstTileMoved(std::vector<NavPolygon> polys) {
    const Vec2 shift = TileCentre(0, 40) - TileCentre(0, 0);
    for (Vec2& v : polys.front().points) v += shift;
    return polys;
}

// Each iteration a real rebuild: the input alternates between two layouts.
void BM_NavRebuildFromTiles(benchmark::State& state) {
    const auto a = Tiles(static_cast<int>(state.range(0)));
    const auto b = WithFirstTileMoved(a);
    NavMeshData mesh;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        const bool ok = mesh.Build(flip ? a : b);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["polygons"] = mesh.polygonCount();
}
BENCHMARK(BM_NavRebuildFromTiles)->Arg(50)->Arg(625)->Unit(benchmark::kMicrosecond);

// The periodic rebuild of an island where nothing moved: found equal, kept.
void BM_NavRebuildUnchanged(benchmark::State& state) {
    const auto a = Tiles(static_cast<int>(state.range(0)));
    NavMeshData mesh;
    mesh.Build(a);
    for (auto _ : state) {
        const bool ok = mesh.Build(a);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_NavRebuildUnchanged)->Arg(50)->Arg(625)->Unit(benchmark::kMicrosecond);

// What the map builder pays: the tile objects' shapes gathered from the scene, then the build.
void BM_NavRebuildFromScene(benchmark::State& state) {
    Engine engine;
    const auto polys = Tiles(static_cast<int>(state.range(0)));
    auto* map = GameObject::Create("Map");
    for (const NavPolygon& p : polys) {
        auto* tile = GameObject::Create("Tile", &map->transform());
        Vec2 c{};
        for (Vec2 v : p.points) c += v;
        c = c / static_cast<float>(p.points.size());
        tile->transform().SetPosition({c.x, c.y, c.y});
        tile->AddComponent<NavShape>(NavShape::TileGround(kTileX, 2 * kTileY), p.area);
    }
    auto* surface = GameObject::Create("Surface")->AddComponent<NavMeshSurface>();
    engine.Step(1.0f / 60);
    Transform& moving = map->transform().GetChild(0);
    const Vec3 home = moving.position();
    const Vec2 away = TileCentre(0, 40) - TileCentre(0, 0);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        moving.SetPosition(flip ? home + Vec3(away.x, away.y, 0) : home);
        const bool ok = surface->BuildNavMesh();
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_NavRebuildFromScene)->Arg(50)->Arg(625)->Unit(benchmark::kMicrosecond);

// Recast's voxel pipeline on the same tiles, cell 0.2: rasterise, compact,
// erode, regions, contours, polygons, detail, Detour data.
void BM_RecastVoxelBuild(benchmark::State& state) {
    const auto polys = Tiles(static_cast<int>(state.range(0)));
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    for (const NavPolygon& p : polys) {
        const int base = static_cast<int>(verts.size() / 3);
        for (Vec2 v : p.points) {
            verts.insert(verts.end(), {v.x, 0.0f, v.y});
        }
        for (std::size_t k = 1; k + 1 < p.points.size(); ++k) {
            // Recast wants its triangles clockwise seen from above, as Detour does.
            tris.insert(tris.end(), {base, base + static_cast<int>(k) + 1, base + static_cast<int>(k)});
            areas.push_back(static_cast<unsigned char>(p.area + 1));
        }
    }
    const int nv = static_cast<int>(verts.size() / 3);
    const int nt = static_cast<int>(tris.size() / 3);
    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = 0.2f;
    cfg.ch = 0.2f;
    cfg.walkableSlopeAngle = 45;
    cfg.walkableHeight = 5;
    cfg.walkableClimb = 2;
    cfg.walkableRadius = 1;
    cfg.maxEdgeLen = 60;
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8;
    cfg.mergeRegionArea = 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = 1.2f;
    cfg.detailSampleMaxError = 0.2f;
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    cfg.bmin[1] -= 1;
    cfg.bmax[1] += 1;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    rcContext ctx(false);
    int polygons = 0;
    for (auto _ : state) {
        rcHeightfield* solid = rcAllocHeightfield();
        rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
        rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *solid, cfg.walkableClimb);
        rcCompactHeightfield* chf = rcAllocCompactHeightfield();
        rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf);
        rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
        rcBuildDistanceField(&ctx, *chf);
        rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
        rcContourSet* cset = rcAllocContourSet();
        rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
        rcPolyMesh* pmesh = rcAllocPolyMesh();
        rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh);
        rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
        rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
        for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = 1;
        dtNavMeshCreateParams params;
        std::memset(&params, 0, sizeof(params));
        params.verts = pmesh->verts;
        params.vertCount = pmesh->nverts;
        params.polys = pmesh->polys;
        params.polyAreas = pmesh->areas;
        params.polyFlags = pmesh->flags;
        params.polyCount = pmesh->npolys;
        params.nvp = pmesh->nvp;
        params.detailMeshes = dmesh->meshes;
        params.detailVerts = dmesh->verts;
        params.detailVertsCount = dmesh->nverts;
        params.detailTris = dmesh->tris;
        params.detailTriCount = dmesh->ntris;
        params.walkableHeight = 1.0f;
        params.walkableRadius = 0.2f;
        params.walkableClimb = 0.4f;
        std::copy(pmesh->bmin, pmesh->bmin + 3, params.bmin);
        std::copy(pmesh->bmax, pmesh->bmax + 3, params.bmax);
        params.cs = cfg.cs;
        params.ch = cfg.ch;
        params.buildBvTree = true;
        unsigned char* data = nullptr;
        int size = 0;
        dtNavMesh* nav = nullptr;
        if (pmesh->npolys > 0 && dtCreateNavMeshData(&params, &data, &size)) {
            nav = dtAllocNavMesh();
            nav->init(data, size, DT_TILE_FREE_DATA);
        }
        polygons = pmesh->npolys;
        dtFreeNavMesh(nav);
        rcFreePolyMeshDetail(dmesh);
        rcFreePolyMesh(pmesh);
        rcFreeContourSet(cset);
        rcFreeCompactHeightfield(chf);
        rcFreeHeightField(solid);
    }
    state.counters["polygons"] = polygons;
}
BENCHMARK(BM_RecastVoxelBuild)->Arg(50)->Arg(625)->Unit(benchmark::kMicrosecond);

// One frame of 100 agents walking across a 625-tile island; an agent that
// arrives is sent on again inside the frame, as the animals are.
void BM_Agents100OneFrame(benchmark::State& state) {
    Engine engine;
    auto* surface = GameObject::Create("Surface")->AddComponent<NavMeshSurface>();
    surface->BuildNavMesh(Tiles(625));
    std::vector<NavMeshAgent*> agents;
    std::vector<Vec2> goals;
    for (int i = 0; i < 100; ++i) {
        auto* go = GameObject::Create("Animal");
        const Vec2 start = TileCentre(i % 25, (i * 7) % 25);
        go->transform().SetPosition({start.x, start.y, start.y});
        auto* agent = go->AddComponent<NavMeshAgent>();
        agent->SetUpdateRotation(false);
        agent->SetAreaMask(1 << kLand);
        agents.push_back(agent);
        goals.push_back(TileCentre(24 - i % 25, 24 - (i * 7) % 25));
    }
    engine.Step(1.0f / 60);
    for (std::size_t i = 0; i < agents.size(); ++i) agents[i]->SetDestination(Vec3(goals[i].x, goals[i].y, 0));
    std::size_t walking = 0;
    for (auto _ : state) {
        engine.Step(1.0f / 60);
        walking = 0;
        for (std::size_t i = 0; i < agents.size(); ++i) {
            if (agents[i]->hasPath()) {
                ++walking;
                continue;
            }
            // Back to where it came from.
            goals[i] = Vec2{kTileX * 24, 2 * kTileY * 24} - goals[i];
            agents[i]->SetDestination(Vec3(goals[i].x, goals[i].y, 0));
        }
    }
    state.counters["walking"] = static_cast<double>(walking);
}
BENCHMARK(BM_Agents100OneFrame)->Unit(benchmark::kMicrosecond);

// The map builder's periodic rebuild with 100 agents under way: the rebuild,
// then the frame in which every agent plans again on the new mesh.
void BM_RebuildAndAgents100Replan(benchmark::State& state) {
    Engine engine;
    auto* surface = GameObject::Create("Surface")->AddComponent<NavMeshSurface>();
    const auto tiles = Tiles(625);
    surface->BuildNavMesh(tiles);
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 100; ++i) {
        auto* go = GameObject::Create("Animal");
        const Vec2 start = TileCentre(i % 25, (i * 7) % 25);
        go->transform().SetPosition({start.x, start.y, start.y});
        auto* agent = go->AddComponent<NavMeshAgent>();
        agent->SetUpdateRotation(false);
        agent->SetAreaMask(1 << kLand);
        agents.push_back(agent);
    }
    engine.Step(1.0f / 60);
    for (std::size_t i = 0; i < agents.size(); ++i) {
        const Vec2 goal = TileCentre(24 - static_cast<int>(i) % 25, 24 - (static_cast<int>(i) * 7) % 25);
        agents[i]->SetDestination(Vec3(goal.x, goal.y, 0));
    }
    // range(0) 1: a tile in the island's middle moves (many walks cross it);
    // 0: a corner tile moves (few do).
    std::vector<NavPolygon> moved = tiles;
    const std::size_t which = state.range(0) != 0 ? 12 * 25 + 12 : 0;
    const Vec2 shift = TileCentre(0, 40) - TileCentre(0, 0);
    for (Vec2& v : moved[which].points) v += shift;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        surface->BuildNavMesh(flip ? moved : tiles);
        engine.Step(1.0f / 60);
        for (std::size_t i = 0; i < agents.size(); ++i) {
            if (agents[i]->hasPath()) continue;
            const Vec2 goal = TileCentre(static_cast<int>(i * 3) % 25, static_cast<int>(i * 11) % 25);
            agents[i]->SetDestination(Vec3(goal.x, goal.y, 0));
        }
    }
}
BENCHMARK(BM_RebuildAndAgents100Replan)->ArgName("middleTile")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
