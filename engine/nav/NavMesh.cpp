/*
 * Forwards mesh queries to the data of whichever surface is active at the call, and agent type
 * calls to the current engine's NavWorld, keeping no state of its own.
 */
#include "engine/nav/NavMesh.hpp"

#include "engine/core/Engine.hpp"
#include "engine/nav/NavMeshSurface.hpp"
#include "engine/nav/NavWorld.hpp"

#include <vector>

namespace atl::engine::NavMesh {
namespace {
// Far enough to find the mesh from a point picked anywhere on a tile.
constexpr float kPathSearchDistance = 4.0f;
} // namespace

bool SamplePosition(Vec3 point, NavMeshHit* hit, float maxDistance, int areaMask) {
    NavMeshHit result;
    if (NavMeshSurface* surface = NavMeshSurface::active()) {
        result = surface->data().SamplePosition(point.xy(), maxDistance, areaMask);
    }
    // Written on a miss too, so no earlier result survives in a reused hit; null is allowed when
    // only the answer matters.
    if (hit) *hit = result;
    return result.hit;
}

bool CalculatePath(Vec3 from, Vec3 to, int areaMask, NavMeshPath& path) {
    // Cleared before the surface test, so a call without one leaves no old path behind.
    path.Clear();
    NavMeshSurface* surface = NavMeshSurface::active();
    // The 0 is the radius, where an agent's own plan passes its radius_.
    return surface && surface->data().CalculatePath(from.xy(), to.xy(), areaMask, 0.0f, kPathSearchDistance, path);
}

int AddAgentType(NavMeshAgentType type) { return NavWorld::Of(Engine::Current()).AddAgentType(std::move(type)); }

const NavMeshAgentType& GetAgentType(int id) { return NavWorld::Of(Engine::Current()).agentType(id); }

int FindAgentType(const std::string& name) { return NavWorld::Of(Engine::Current()).FindAgentType(name); }

} // namespace atl::engine::NavMesh
