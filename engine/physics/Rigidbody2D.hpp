#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

#include <optional>

class b2Body;

namespace atl::engine {

class PhysicsSystem2D;

enum class RigidbodyType2D {
    /// Moved by forces, gravity and contacts; writes its pose to the transform.
    Dynamic,
    /// Moved by its velocity or `MovePosition`; pushes dynamic bodies, is not pushed.
    Kinematic,
    /// Never moves by itself; follows its transform when that is moved.
    Static,
};

/// A body that the colliders on its object and below it move with. Fixed
/// steps run in the engine's fixed update; a transform moved by game code is
/// carried to the body before the next step (a teleport), and dynamic and
/// kinematic bodies write their pose back to the transform after it (x, y
/// and z rotation; z position is kept). Main loop only.
class Rigidbody2D final : public Component {
public:
    Rigidbody2D() = default;
    explicit Rigidbody2D(RigidbodyType2D type) : bodyType_(type) {}
    ~Rigidbody2D() override;

    [[nodiscard]] RigidbodyType2D bodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D type);

    /// World units per second.
    [[nodiscard]] Vec2 velocity() const;
    void SetVelocity(Vec2 velocity);
    /// Degrees per second, counter-clockwise.
    [[nodiscard]] float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    /// Multiplies the world's gravity for this body (dynamic only).
    [[nodiscard]] float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    [[nodiscard]] bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);
    /// Mass in kg from the colliders' densities (dynamic bodies; 0 otherwise).
    [[nodiscard]] float mass() const;

    /// Pose of the body as of the last fixed step (world units).
    [[nodiscard]] Vec2 position() const;
    /// Kinematic: arrive at `position` by the end of the next fixed step,
    /// touching what lies on the way. Others: a teleport at the next step.
    void MovePosition(Vec2 position);
    /// A force in newtons at the centre of mass, for the next step (dynamic only).
    void AddForce(Vec2 force);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem2D;

    PhysicsSystem2D* system_ = nullptr;
    b2Body* body_ = nullptr;
    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    Vec2 pendingVelocity_{};
    float pendingAngularVelocity_ = 0;
    float gravityScale_ = 1.0f;
    bool freezeRotation_ = false;
    std::optional<Vec2> moveTarget_;
    Vec3 syncedPosition_{};
    float syncedRotation_ = 0;
};

} // namespace atl::engine
