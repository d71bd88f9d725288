/*
 * Plugs the user interface into pointer routing by hit-testing the laid-out graphics from front to
 * back. The event system owns the raycaster and registers it with its base router for its whole
 * lifetime.
 */
#include "engine/ui/EventSystem.hpp"

#include "engine/core/Engine.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/UiRenderPass.hpp"

namespace atl::engine {

GameObject* GraphicRaycaster::Raycast(Vec2 p, Vec2* /*worldPosition*/) {
    // Front to back over the kept layout: the last drawn is on top.
    const auto& entries = UiLayout(engine_);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (!it->blocksRaycasts || !it->screenRect.Contains(p) || (it->clip && !it->clip->Contains(p))) continue;
        Graphic* g = it->graphic.Get();
        // A graphic that is gone or takes no raycasts does not stop the search; what lies beneath
        // is tried next.
        if (g && g->raycastTarget()) return &g->gameObject();
    }
    return nullptr;
}

EventSystem::EventSystem(Engine& engine) : PointerRouter(engine), graphics_(engine) { AddRaycaster(&graphics_); }

// The base router outlives the `graphics_` member, so its pointer to it is withdrawn first.
EventSystem::~EventSystem() { RemoveRaycaster(&graphics_); }

EventSystem* EventSystem::current() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->GetSystem<EventSystem>() : nullptr;
}

GameObject* EventSystem::Raycast(Vec2 p) const { return graphics_.Raycast(p, nullptr); }

bool EventSystem::IsPointerOverGameObject() { return IsPointerOverGameObject(0); }

bool EventSystem::IsPointerOverGameObject(int fingerId) {
    const PointerRouter* router = PointerRouter::Current();
    return router && router->IsPointerOverUserInterface(fingerId);
}

} // namespace atl::engine
