/*
 * Keeps one shared list of enabled surfaces, whose front is the active one, and turns shapes into
 * world-space polygons for the mesh. Enabling appends and disabling erases, so when the front
 * surface goes, the one enabled next after it takes over. Both builds end in `data_`, which
 * replaces or keeps its mesh.
 */
#include "engine/nav/NavMeshSurface.hpp"

#include "engine/core/Engine.hpp"
#include "engine/nav/NavShape.hpp"

#include <algorithm>

namespace atl::engine {
namespace {
// Surfaces in the order they were enabled.
std::vector<NavMeshSurface*>& Enabled() {
    static std::vector<NavMeshSurface*> surfaces;
    return surfaces;
}
} // namespace

// Erasing a pointer that is not in the list does nothing, so this also works after OnDisable.
NavMeshSurface::~NavMeshSurface() { std::erase(Enabled(), this); }

NavMeshSurface* NavMeshSurface::active() { return Enabled().empty() ? nullptr : Enabled().front(); }

void NavMeshSurface::OnEnable() { Enabled().push_back(this); }
void NavMeshSurface::OnDisable() { std::erase(Enabled(), this); }

bool NavMeshSurface::BuildNavMesh() {
    std::vector<NavShape*> shapes;
    if (collectChildrenOnly_) {
        gameObject().GetComponentsInChildren(shapes);
        std::erase_if(shapes, [](NavShape* s) { return !s->enabled(); });
    } else if (Engine* engine = Engine::TryCurrent()) {
        shapes = engine->FindObjectsOfType<NavShape>();
    }
    std::size_t used = 0;
    for (NavShape* shape : shapes) {
        // Slots are reused to keep their point storage; after 5 shapes, a build with 3 leaves two
        // old polygons that the span below excludes.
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
