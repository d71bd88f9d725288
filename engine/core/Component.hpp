#pragma once

#include "engine/core/Coroutine.hpp"
#include "engine/core/Object.hpp"

#include <cstdint>

namespace atl::engine {

class GameObject;
class Transform;
class Engine;

/// Behaviour attached to a game object. Lifecycle, all on the main loop:
///   Awake      once, when the component is added to an object active in the
///              hierarchy (or when the object first becomes active)
///   OnEnable   each time it becomes enabled and active in the hierarchy
///   Start      once, before its first Update
///   FixedUpdate / Update / LateUpdate   every fixed step / frame while active
///   OnDisable  each time it stops being enabled and active (also before OnDestroy)
///   OnDestroy  once, when destroyed, if Awake ran
/// A component type may declare `static constexpr int ExecutionOrder = n;`:
/// lower numbers update first; equal numbers in creation order.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    [[nodiscard]] GameObject& gameObject() const { return *gameObject_; }
    [[nodiscard]] Transform& transform() const;

    /// Enabled flag of the component itself.
    [[nodiscard]] bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy.
    [[nodiscard]] bool isActiveAndEnabled() const;

    /// Takes ownership of the sequence and runs its first part at once. The
    /// sequence is stopped when this component is destroyed or its object is
    /// deactivated. Starting on an inactive object logs a warning and drops it.
    CoroutineHandle StartCoroutine(Coroutine coroutine);
    void StopCoroutine(CoroutineHandle handle);
    void StopAllCoroutines();

    [[nodiscard]] int executionOrder() const { return executionOrder_; }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    /// The application gained (true) or lost (false) the input focus.
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class GameObject;
    friend class Engine;

    /// Brings the enabled-and-active state up to date, calling Awake, OnEnable
    /// or OnDisable as needed.
    void RefreshActive();

    GameObject* gameObject_ = nullptr;
    void* bucket_ = nullptr;  // the engine's registry entry of this component's type
    std::uint32_t bucketSlot_ = 0;
    std::uint64_t sequence_ = 0;
    int executionOrder_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;      // OnEnable ran and OnDisable has not
    bool destroying_ = false;
};

} // namespace atl::engine
