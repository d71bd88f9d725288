/*
 * Holds the enabled surfaces, the agent types and a per-frame count of planning turns. Surfaces
 * are kept as plain pointers, so each must be disabled before it dies. Disabling the front one
 * makes the next in line active.
 */
#include "engine/nav/NavWorld.hpp"

#include "engine/core/Engine.hpp"

#include <algorithm>

namespace atl::engine {

NavWorld::NavWorld(Engine& engine) : engine_(engine) {}

NavWorld* NavWorld::Current() {
    Engine* engine = Engine::TryCurrent();
    return engine ? &Of(*engine) : nullptr;
}

NavWorld* NavWorld::Existing() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->GetSystem<NavWorld>() : nullptr;
}

NavWorld& NavWorld::Of(Engine& engine) { return engine.GetOrAddSystem<NavWorld>(); }

void NavWorld::Enable(NavMeshSurface& surface) {
    // Enabling twice keeps the first place in the order.
    if (std::find(surfaces_.begin(), surfaces_.end(), &surface) == surfaces_.end()) surfaces_.push_back(&surface);
}

void NavWorld::Disable(NavMeshSurface& surface) { std::erase(surfaces_, &surface); }

int NavWorld::AddAgentType(NavMeshAgentType type) {
    // Ids are indices and stay valid because types are only appended, but growth can invalidate
    // references from agentType.
    types_.push_back(std::move(type));
    return static_cast<int>(types_.size()) - 1;
}

const NavMeshAgentType& NavWorld::agentType(int id) const {
    return id >= 0 && static_cast<std::size_t>(id) < types_.size() ? types_[static_cast<std::size_t>(id)]
                                                                    : types_.front();
}

int NavWorld::FindAgentType(const std::string& name) const {
    for (std::size_t i = 0; i < types_.size(); ++i) {
        if (types_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

bool NavWorld::TakeReplanTurn() {
    const std::uint64_t frame = engine_.frameCount();
    // The first call in a new frame resets the count; the 17th in one frame gets false.
    if (frame != replanFrame_) {
        replanFrame_ = frame;
        replans_ = 0;
    }
    if (replans_ >= kReplansPerFrame) return false;
    ++replans_;
    return true;
}

} // namespace atl::engine
