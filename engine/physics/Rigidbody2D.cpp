/*
 * Keeps a rigidbody's settings in plain members and mirrors them to a Box2D body while `body_`
 * points to one. Enabling registers the component with the physics system; disabling or destroying
 * it removes it again. The setters store their value before touching the body, so they also work
 * while there is none. The velocity getters then answer from the pending values.
 */
#include "engine/physics/Rigidbody2D.hpp"

#include "engine/core/Engine.hpp"
#include "engine/physics/PhysicsSystem2D.hpp"

#include <box2d/box2d.h>

#include <numbers>

namespace atl::engine {
namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
}

Rigidbody2D::~Rigidbody2D() {
    if (system_) system_->RemoveBody(*this);
}

void Rigidbody2D::OnEnable() {
    if (Engine* engine = Engine::TryCurrent()) PhysicsSystem2D::For(*engine).AddBody(*this);
}

void Rigidbody2D::OnDisable() {
    if (system_) system_->RemoveBody(*this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    bodyType_ = type;
    if (!body_) return;
    switch (type) {
    case RigidbodyType2D::Dynamic: body_->SetType(b2_dynamicBody); break;
    case RigidbodyType2D::Kinematic: body_->SetType(b2_kinematicBody); break;
    case RigidbodyType2D::Static: body_->SetType(b2_staticBody); break;
    }
    // Box2D leaves a dynamic body without shapes massless (deaf to gravity
    // and forces); it weighs 1 kg until a collider gives it mass.
    if (type == RigidbodyType2D::Dynamic && !body_->GetFixtureList()) {
        // Has to follow SetType: Box2D recomputes the mass there, and SetMassData does nothing on
        // a body that is not dynamic.
        b2MassData mass;
        mass.mass = 1.0f;
        mass.center = {0, 0};
        mass.I = 1.0f;
        body_->SetMassData(&mass);
    }
    body_->SetAwake(true);
}

Vec2 Rigidbody2D::velocity() const {
    if (!body_) return pendingVelocity_;
    const b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 v) {
    pendingVelocity_ = v;
    if (body_) body_->SetLinearVelocity({v.x, v.y});
}

float Rigidbody2D::angularVelocity() const {
    // Box2D turns in radians: 90 degrees per second is stored as about 1.571 and divided back to
    // 90 here.
    return body_ ? body_->GetAngularVelocity() / kDegToRad : pendingAngularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    pendingAngularVelocity_ = degreesPerSecond;
    if (body_) body_->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

void Rigidbody2D::SetGravityScale(float scale) {
    gravityScale_ = scale;
    if (body_) body_->SetGravityScale(scale);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (body_) body_->SetFixedRotation(freeze);
}

float Rigidbody2D::mass() const { return body_ ? body_->GetMass() : 0.0f; }

Vec2 Rigidbody2D::position() const {
    if (!body_) return transform().position().xy();
    const b2Vec2 p = body_->GetPosition();
    return {p.x, p.y};
}

// Only notes the target. A second call before it is used replaces the first.
void Rigidbody2D::MovePosition(Vec2 target) { moveTarget_ = target; }

// Without a dynamic body the force is dropped, not queued. The `true` wakes a sleeping body, which
// would otherwise ignore it.
void Rigidbody2D::AddForce(Vec2 force) {
    // Box2D clears forces after each step: a force added in Update acts on
    // the next fixed step.
    if (body_ && bodyType_ == RigidbodyType2D::Dynamic) body_->ApplyForceToCenter({force.x, force.y}, true);
}

} // namespace atl::engine
