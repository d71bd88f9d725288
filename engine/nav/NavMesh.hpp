#pragma once

#include "engine/core/Math.hpp"
#include "engine/nav/NavMeshData.hpp"

#include <string>

namespace atl::engine {

/// What kind of agent walks the mesh: its size, its usual speed and the
/// areas it may enter. Agents take these when their type is set.
struct NavMeshAgentType {
    std::string name = "Default";
    /// World units; path corners keep this far from the mesh's edge.
    float radius = 0.5f;
    /// World units per second.
    float speed = 3.5f;
    /// Areas walked (bit n = area n).
    int areaMask = -1;
};

/// The navigation mesh of the active surface (`NavMeshSurface::active()`).
namespace NavMesh {
/// Every area (up to 16 kinds exist, 0…15; what each means is the game's).
inline constexpr int AllAreas = -1;

/// The nearest point of the mesh within `maxDistance` of `point` (x, y) on an
/// area in `areaMask`. False, and `hit->hit` false, when there is none or no
/// mesh is built.
bool SamplePosition(Vec3 point, NavMeshHit* hit, float maxDistance, int areaMask);
/// The path from `from` to `to` over areas in `areaMask` (corners only; no
/// radius). False when either end is off the mesh.
bool CalculatePath(Vec3 from, Vec3 to, int areaMask, NavMeshPath& path);

/// Registers an agent type; returns its id (0 is the default type, always there).
int AddAgentType(NavMeshAgentType type);
/// The type of `id`; the default type for an unknown id.
[[nodiscard]] const NavMeshAgentType& GetAgentType(int id);
/// The id of the type with this name, or -1.
[[nodiscard]] int FindAgentType(const std::string& name);
} // namespace NavMesh

} // namespace atl::engine
