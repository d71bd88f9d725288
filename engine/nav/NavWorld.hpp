#pragma once

#include "engine/core/EngineSystem.hpp"
#include "engine/nav/NavMesh.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace atl::engine {

class Engine;
class NavMeshSurface;

/// The navigation state of one engine: its enabled surfaces, the agent types
/// registered on it and the planning budget its agents share each frame.
/// Reached through `NavWorld::Of(engine)`; made on first use. Main loop only.
class NavWorld final : public EngineSystem {
public:
    explicit NavWorld(Engine& engine);

    /// The current engine's navigation state; null when there is no engine.
    [[nodiscard]] static NavWorld* Current();
    /// The current engine's navigation state if it has one; never makes one
    /// (for what leaves: a surface disabled while its engine closes).
    [[nodiscard]] static NavWorld* Existing();
    [[nodiscard]] static NavWorld& Of(Engine& engine);

    /// The surface agents use: the first one enabled, or null.
    [[nodiscard]] NavMeshSurface* activeSurface() const { return surfaces_.empty() ? nullptr : surfaces_.front(); }
    void Enable(NavMeshSurface& surface);
    void Disable(NavMeshSurface& surface);

    /// Registers an agent type; returns its id (0 is the default type, always there).
    int AddAgentType(NavMeshAgentType type);
    /// The type of `id`; the default type for an unknown id.
    [[nodiscard]] const NavMeshAgentType& agentType(int id) const;
    /// The id of the type with this name, or -1.
    [[nodiscard]] int FindAgentType(const std::string& name) const;

    /// True while this frame's planning budget lasts (and takes one turn of it).
    /// A path across a large island costs tens of microseconds to plan; after a
    /// rebuild that touched many walks, the agents share out their planning
    /// over a few frames instead of all in one.
    bool TakeReplanTurn();

    static constexpr int kReplansPerFrame = 16;

private:
    Engine& engine_;
    std::vector<NavMeshSurface*> surfaces_;  // in the order they were enabled
    std::vector<NavMeshAgentType> types_{NavMeshAgentType{}};
    std::uint64_t replanFrame_ = ~0ull;
    int replans_ = 0;
};

} // namespace atl::engine
