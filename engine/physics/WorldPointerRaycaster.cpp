/*
 * Turns a screen point into the game object under it. The camera maps the point to the world, the
 * physics system lists the colliders there, and one pass over that list keeps the front-most. The
 * hit list is a member reused between calls.
 */
#include "engine/physics/WorldPointerRaycaster.hpp"

#include "engine/core/Engine.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace atl::engine {
namespace {

int SortingOrderOf(const GameObject& object) {
    if (auto* sprite = object.GetComponent<SpriteRenderer>()) return sprite->sortingOrder();
    if (auto* sprite = object.GetComponentInChildren<SpriteRenderer>()) return sprite->sortingOrder();
    return 0;
}

} // namespace

Collider2D* WorldPointerRaycaster::ColliderAt(Vec2 worldPoint) {
    // OverlapPointAll appends, so hits of the previous call would otherwise compete again.
    hits_.clear();
    PhysicsSystem2D::For(engine_).OverlapPointAll(worldPoint, hits_, layerMask_);
    Collider2D* best = nullptr;
    int bestOrder = 0;
    float bestZ = 0;
    // Box2D reports in tree order, which means nothing on screen.
    for (Collider2D* c : hits_) {
        const int order = SortingOrderOf(c->gameObject());
        const float z = c->transform().position().z;
        // Each later test counts only when the earlier ones tie: order 5 at z 9 beats order 3 at z
        // 1, but at equal order z 1 beats z 9.
        const bool better = !best || order > bestOrder || (order == bestOrder && z < bestZ) ||
                            (order == bestOrder && z == bestZ && c->enableOrder() > best->enableOrder());
        if (better) {
            best = c;
            bestOrder = order;
            bestZ = z;
        }
    }
    return best;
}

GameObject* WorldPointerRaycaster::Raycast(Vec2 screenPosition, Vec2* worldPosition) {
    Camera* camera = camera_ ? camera_ : Camera::main();
    if (!camera) return nullptr;
    const Vec2 world = camera->ScreenToWorldPoint(Vec3(screenPosition.x, screenPosition.y, 0)).xy();
    Collider2D* hit = ColliderAt(world);
    if (!hit) return nullptr;
    // Written on a hit only; after a null result the caller's value is unchanged.
    if (worldPosition) *worldPosition = world;
    return &hit->gameObject();
}

} // namespace atl::engine
