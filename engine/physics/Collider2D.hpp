#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/physics/Bounds.hpp"

#include <cstdint>

class b2Body;
class b2Fixture;

namespace atl::engine {

class PhysicsSystem2D;
class Rigidbody2D;

/// The shape of a collider in its object's local space, before the object's
/// scale and rotation.
struct ColliderShape2D {
    enum class Kind { Box, Circle };
    Kind kind = Kind::Box;
    Vec2 center;
    /// Box: half width and half height.
    Vec2 halfSize{0.5f, 0.5f};
    /// Circle: radius.
    float radius = 0.5f;
};

/// Base of the 2D colliders. A collider belongs to the `Rigidbody2D` on its
/// object or on the nearest parent that has one; without any it is a static
/// collider that follows its transform. Colliders on inactive objects, or
/// disabled, take part in nothing. Main loop only.
class Collider2D : public Component {
public:
    ~Collider2D() override;

    /// A trigger reports overlaps (OnTrigger…2D) and pushes nothing.
    [[nodiscard]] bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    /// Centre of the shape relative to the object, in local units.
    [[nodiscard]] Vec2 offset() const { return offset_; }
    void SetOffset(Vec2 offset);
    /// Collision layer 0…31: which colliders meet is set per layer pair on the
    /// physics system; queries take a mask of layers (bit n = layer n).
    [[nodiscard]] int layer() const { return layer_; }
    void SetLayer(int layer);
    /// kg per square unit, for dynamic bodies.
    [[nodiscard]] float density() const { return density_; }
    void SetDensity(float density);
    [[nodiscard]] float friction() const { return friction_; }
    void SetFriction(float friction);
    [[nodiscard]] float bounciness() const { return bounciness_; }
    void SetBounciness(float bounciness);

    /// The body this collider moves with, or null for a static collider.
    [[nodiscard]] Rigidbody2D* attachedRigidbody() const { return rigidbody_; }
    /// Grows each time a collider is enabled; a later one wins ties in hit tests.
    [[nodiscard]] std::uint64_t enableOrder() const { return enableOrder_; }

    /// Axis-aligned box around the collider in world units, from the
    /// transform as it is now (not only as of the last fixed step).
    [[nodiscard]] Bounds bounds() const;
    /// Whether the world point lies inside the collider as it is now.
    [[nodiscard]] bool OverlapPoint(Vec2 worldPoint) const;

    /// The local shape; subclasses describe theirs.
    [[nodiscard]] virtual ColliderShape2D Shape() const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
    /// Subclasses call this when their shape changes.
    void MarkShapeDirty() { shapeDirty_ = true; }

private:
    friend class PhysicsSystem2D;

    PhysicsSystem2D* system_ = nullptr;
    b2Fixture* fixture_ = nullptr;
    b2Body* ownBody_ = nullptr;       // the static body of a collider without a Rigidbody2D
    Rigidbody2D* rigidbody_ = nullptr;
    Vec3 builtScale_{};               // lossy scale and pose the fixture was built for
    Vec3 builtLocalPosition_{};
    float builtLocalRotation_ = 0;
    Vec3 syncedPosition_{};           // own body: pose last written to Box2D
    float syncedRotation_ = 0;
    std::uint64_t enableOrder_ = 0;   // larger: enabled later (ties in hit tests)
    bool shapeDirty_ = true;
    bool isTrigger_ = false;
    int layer_ = 0;
    float density_ = 1.0f;
    float friction_ = 0.4f;
    float bounciness_ = 0.0f;
    Vec2 offset_{};
};

} // namespace atl::engine
