#pragma once

#include "engine/core/Coroutine.hpp"
#include "engine/core/Object.hpp"

#include <cstdint>
#include <type_traits>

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
/// The frame passes visit only components whose type declares its own
/// FixedUpdate / Update / LateUpdate (found when the component is added): the
/// empty ones are never called, which on a full island is most of them.
class Component : public Object {
public:
    /// The per-frame calls, as bits of `framePasses()`.
    enum FramePass : std::uint8_t {
        kFixedUpdatePass = 1,
        kUpdatePass = 2,
        kLateUpdatePass = 4,
        kAllFramePasses = 7,
    };

    Component() = default;
    ~Component() override;

    [[nodiscard]] GameObject& gameObject() const { return *gameObject_; }
    [[nodiscard]] Transform& transform() const;
    /// Tells the interface that holds this component to lay itself out again
    /// (`Transform::TouchStructure` on its object). Nothing before the
    /// component is attached: a setter run from a constructor has no layout yet.
    void TouchStructure() const;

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
    /// The per-frame calls this component receives (FramePass bits).
    [[nodiscard]] std::uint8_t framePasses() const { return framePasses_; }

    /// The per-frame calls type T declares itself (or inherits from a class
    /// between it and Component). A name that still resolves to Component's
    /// own empty member leaves the call out; a declared one, even private,
    /// keeps it.
    template <class T>
    [[nodiscard]] static constexpr std::uint8_t FramePassesOf();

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
    std::uint8_t framePasses_ = kAllFramePasses;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;      // OnEnable ran and OnDisable has not
    bool destroying_ = false;
};

template <class T>
constexpr std::uint8_t Component::FramePassesOf() {
    using Empty = void (Component::*)();
    std::uint8_t passes = 0;
    // Ill-formed (the type's own member is not accessible here) counts as declared.
    if constexpr (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), Empty>; }) passes |= kFixedUpdatePass;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), Empty>; }) passes |= kUpdatePass;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), Empty>; }) passes |= kLateUpdatePass;
    return passes;
}

} // namespace atl::engine
