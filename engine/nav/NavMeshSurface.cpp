/*
 * Turns walkable shapes into a navigation mesh and keeps this surface listed with the engine's
 * navigation state while it is enabled. Enabling creates that state if needed, whereas leaving
 * only looks it up. A rebuild gathers shapes, writes their corners in world units into reused
 * polygons and returns the mesh data's verdict.
 */
#include "engine/nav/NavMeshSurface.hpp"

#include "engine/core/Engine.hpp"
#include "engine/nav/NavShape.hpp"
#include "engine/nav/NavWorld.hpp"

#include <algorithm>

namespace atl::engine {
NavMeshSurface::~NavMeshSurface() {
    // Repeating this after OnDisable is harmless, since erasing an absent pointer does nothing.
    if (NavWorld* world = NavWorld::Existing()) world->Disable(*this);
}

NavMeshSurface* NavMeshSurface::active() {
    const NavWorld* world = NavWorld::Existing();
    return world ? world->activeSurface() : nullptr;
}

void NavMeshSurface::OnEnable() { NavWorld::Of(Engine::Current()).Enable(*this); }
void NavMeshSurface::OnDisable() {
    if (NavWorld* world = NavWorld::Existing()) world->Disable(*this);
}

bool NavMeshSurface::BuildNavMesh() {
    std::vector<NavShape*> shapes;
    if (collectChildrenOnly_) {
        gameObject().GetComponentsInChildren(shapes);
        std::erase_if(shapes, [](NavShape* s) { return !s->enabled(); });
    } else if (Engine* engine = Engine::TryCurrent()) {
        shapes = engine->FindObjectsOfType<NavShape>();
    }
    // The buffer never shrinks: after a build of ten shapes, one of four leaves six stale polygons
    // behind, which `used` keeps out of the span.
    std::size_t used = 0;
    for (NavShape* shape : shapes) {
        if (used == scratch_.size()) scratch_.emplace_back();
        NavPolygon& poly = scratch_[used++];
        poly.area = shape->area();
        poly.points.clear();
        const Transform& t = shape->transform();
        for (Vec2 p : shape->points()) poly.points.push_back(t.TransformPoint(Vec3(p)).xy());
    }
    return data_.Build(std::span<const NavPolygon>(scratch_.data(), used));
}

bool NavMeshSurface::BuildNavMesh(std::span<const NavPolygon> polygons) { return data_.Build(polygons); }

void NavMeshSurface::RemoveData() { data_.Clear(); }

} // namespace atl::engine
