/*
 * Answers whether the interface covers the first touch, by its finger ID, or a screen point, by a
 * hit test.
 */
#include "game/input/TouchQuery.hpp"

#include "engine/input/PointerHandlers.hpp"
#include "engine/input/PointerRouter.hpp"

namespace atl::game::TouchQuery {

bool FirstOverUserInterface() {
    if (!HasTouch()) return false;
    const engine::PointerRouter* router = engine::PointerRouter::Current();
    return router && router->IsPointerOverUserInterface(First().fingerId);
}

bool PointOverUserInterface(engine::Vec2 screenPoint) {
    const engine::PointerRouter* router = engine::PointerRouter::Current();
    if (!router) return false;
    const auto hit = router->HitTest(screenPoint);
    // A hit on an object of lower priority, such as one in the scene behind the interface, does
    // not count.
    return hit.object && hit.priority >= engine::PointerRaycaster::kUserInterfacePriority;
}

} // namespace atl::game::TouchQuery
