#pragma once

#include "engine/core/Math.hpp"

#include <string>

namespace atl::engine {

class Collider2D;
class GameObject;
class Rigidbody2D;

/// A contact as one side sees it. Valid during the call only; do not store.
struct Collision2D {
    /// The collider on the receiving object.
    Collider2D* otherCollider = nullptr;
    /// The collider that was touched, on the other object.
    Collider2D* collider = nullptr;
    /// The other side's body (null for a static collider without one).
    Rigidbody2D* rigidbody = nullptr;
    /// The other side's object: its body's object when it has a body (the
    /// collider may sit on a child of it), else the collider's.
    GameObject* gameObject = nullptr;
    /// Speed of the other body relative to this one, world units per second.
    Vec2 relativeVelocity;
    /// A contact point in world units (the first of the manifold), when there is one.
    Vec2 point;

    /// The other object's tag ("Untagged" by default).
    [[nodiscard]] const std::string& tag() const;
    [[nodiscard]] bool CompareTag(std::string_view tag) const;
};

// Components implement the handlers they care about; contacts are delivered to
// every such component on the collider's object, and on its body's object
// when the body sits on a parent. Handlers run after the fixed step, never
// inside it, so they may move, destroy or add colliders.
class ICollisionHandler2D {
public:
    virtual ~ICollisionHandler2D() = default;
    /// The two solid colliders started touching.
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    /// Once per fixed step while they stay in touch.
    virtual void OnCollisionStay2D(const Collision2D& /*collision*/) {}
    /// They stopped touching (or one of them was disabled or destroyed).
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}
};

class ITriggerHandler2D {
public:
    virtual ~ITriggerHandler2D() = default;
    /// `other` (the collider on the other object) entered a trigger of this
    /// object, or this object's collider entered the trigger `other`.
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
};

} // namespace atl::engine
