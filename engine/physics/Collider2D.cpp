/*
 * Keeps a 2D collider's settings and answers geometric questions about it from the transform as it
 * is now. Enabling the collider registers it with the physics system; disabling or destroying it
 * takes it out again. The setters only store a value and mark the shape dirty, and the system
 * rebuilds the fixture at a later sync.
 */
#include "engine/physics/Collider2D.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/physics/PhysicsSystem2D.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace atl::engine {

Collider2D::~Collider2D() {
    if (system_) system_->RemoveCollider(*this);
}

void Collider2D::OnEnable() {
    // Without a current engine the collider stays unregistered, which is why the removal paths
    // test system_.
    if (Engine* engine = Engine::TryCurrent()) PhysicsSystem2D::For(*engine).AddCollider(*this);
}

void Collider2D::OnDisable() {
    if (system_) system_->RemoveCollider(*this);
}

void Collider2D::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    shapeDirty_ = true;
}

void Collider2D::SetOffset(Vec2 offset) {
    offset_ = offset;
    shapeDirty_ = true;
}

void Collider2D::SetLayer(int layer) {
    assert(layer >= 0 && layer < 32 && "layers are 0…31");
    // Where the assert is compiled out, the clamp keeps later bit shifts and mask lookups in
    // range: 40 becomes 31.
    layer_ = std::clamp(layer, 0, 31);
    shapeDirty_ = true;
}

void Collider2D::SetDensity(float density) {
    density_ = std::max(0.0f, density);
    shapeDirty_ = true;
}

void Collider2D::SetFriction(float friction) {
    friction_ = std::max(0.0f, friction);
    shapeDirty_ = true;
}

void Collider2D::SetBounciness(float bounciness) {
    bounciness_ = std::max(0.0f, bounciness);
    shapeDirty_ = true;
}

Bounds Collider2D::bounds() const {
    const ColliderShape2D shape = Shape();
    const Transform& t = transform();
    const float z = t.position().z;
    if (shape.kind == ColliderShape2D::Kind::Circle) {
        const Vec3 s = t.lossyScale();
        // Radius 0.5 at scale (2, -3) gives 0.5 * 3 = 1.5, so the box is 3 wide.
        const float r = shape.radius * std::max(std::abs(s.x), std::abs(s.y));
        const Vec3 c = t.TransformPoint(Vec3(shape.center));
        return {{c.x, c.y, z}, {2 * r, 2 * r, 0}};
    }
    Vec3 lo{0, 0, z};
    Vec3 hi{0, 0, z};
    const Vec2 h = shape.halfSize;
    const Vec2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    for (int i = 0; i < 4; ++i) {
        const Vec3 w = t.TransformPoint(Vec3(shape.center + corners[i]));
        // The first corner replaces the zero start values, or the world origin would be swept into
        // the box.
        if (i == 0) {
            lo.x = hi.x = w.x;
            lo.y = hi.y = w.y;
        }
        lo.x = std::min(lo.x, w.x);
        lo.y = std::min(lo.y, w.y);
        hi.x = std::max(hi.x, w.x);
        hi.y = std::max(hi.y, w.y);
    }
    return Bounds::FromMinMax(lo, hi);
}

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
    const ColliderShape2D shape = Shape();
    const Transform& t = transform();
    if (shape.kind == ColliderShape2D::Kind::Circle) {
        const Vec3 s = t.lossyScale();
        const float r = shape.radius * std::max(std::abs(s.x), std::abs(s.y));
        const Vec3 c = t.TransformPoint(Vec3(shape.center));
        return (worldPoint - c.xy()).Length() <= r;
    }
    // In local space rotation and scale drop out, so comparing with the half size is enough; edges
    // count as inside.
    const Vec3 local = t.InverseTransformPoint(Vec3(worldPoint.x, worldPoint.y, t.position().z));
    return std::abs(local.x - shape.center.x) <= shape.halfSize.x &&
           std::abs(local.y - shape.center.y) <= shape.halfSize.y;
}

} // namespace atl::engine
