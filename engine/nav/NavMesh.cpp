/*
 * Forwards mesh queries to the active surface's data, passing only the ground part (x, y) of each
 * point, and keeps the list of agent types. Without an active surface a query reports no hit or no
 * path. An agent type's id is its index in the list, which only grows, so an id keeps its meaning
 * once handed out.
 */
#include "engine/nav/NavMesh.hpp"

#include "engine/nav/NavMeshSurface.hpp"

#include <vector>

namespace atl::engine::NavMesh {
namespace {
std::vector<NavMeshAgentType>& Types() {
    // Starts with one default entry, so id 0 exists before anything registers and GetAgentType can
    // fall back on front().
    static std::vector<NavMeshAgentType> types{NavMeshAgentType{}};
    return types;
}
// Far enough to find the mesh from a point picked anywhere on a tile.
constexpr float kPathSearchDistance = 4.0f;
} // namespace

bool SamplePosition(Vec3 point, NavMeshHit* hit, float maxDistance, int areaMask) {
    NavMeshHit result;
    if (NavMeshSurface* surface = NavMeshSurface::active()) {
        result = surface->data().SamplePosition(point.xy(), maxDistance, areaMask);
    }
    if (hit) *hit = result;
    return result.hit;
}

bool CalculatePath(Vec3 from, Vec3 to, int areaMask, NavMeshPath& path) {
    path.Clear();
    NavMeshSurface* surface = NavMeshSurface::active();
    return surface && surface->data().CalculatePath(from.xy(), to.xy(), areaMask, 0.0f, kPathSearchDistance, path);
}

int AddAgentType(NavMeshAgentType type) {
    Types().push_back(std::move(type));
    return static_cast<int>(Types().size()) - 1;
}

const NavMeshAgentType& GetAgentType(int id) {
    const auto& types = Types();
    return id >= 0 && static_cast<std::size_t>(id) < types.size() ? types[static_cast<std::size_t>(id)] : types.front();
}

int FindAgentType(const std::string& name) {
    const auto& types = Types();
    for (std::size_t i = 0; i < types.size(); ++i) {
        if (types[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

} // namespace atl::engine::NavMesh
