#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Transform.hpp"

#include <concepts>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace atl::engine {

class Scene;

template <class T>
concept ComponentType = std::derived_from<T, Component>;

/// A node of a scene: a name, a tag, an active flag, a transform and components.
/// Created with `GameObject::Create`; owned by its parent (or its scene when a
/// root); destroyed with `Destroy` (end of frame) or `DestroyImmediate`.
class GameObject final : public Object {
public:
    /// Creates an object under `parent`, or as a root of the active scene (of the
    /// scene being built, during a scene load). Valid until destroyed; keep a
    /// `Ref<GameObject>` across frames.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

    ~GameObject() override;

    [[nodiscard]] const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    [[nodiscard]] const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    [[nodiscard]] bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    [[nodiscard]] Transform& transform() { return transform_; }
    [[nodiscard]] const Transform& transform() const { return transform_; }
    [[nodiscard]] Scene& scene() const { return *scene_; }

    /// The object's own flag; it is active in the hierarchy when it and every
    /// ancestor are active.
    [[nodiscard]] bool activeSelf() const { return activeSelf_; }
    [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    /// True once `Destroy` was called for it or an ancestor (it is still usable
    /// until the end of the frame).
    [[nodiscard]] bool destroyRequested() const { return destroyRequested_; }

    template <ComponentType T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        if constexpr (requires { T::ExecutionOrder; }) {
            static_cast<Component*>(raw)->executionOrder_ = T::ExecutionOrder;
        }
        static_cast<Component*>(raw)->framePasses_ = Component::FramePassesOf<T>();
        Attach(std::move(component), typeid(T));
        return raw;
    }

    /// The first component of type T (or derived from it), or null.
    template <class T>
    [[nodiscard]] T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
        }
        return nullptr;
    }

    /// Like GetComponent, then depth-first through the children. Inactive
    /// objects are skipped unless `includeInactive`.
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& child : transform_.children_) {
            if (auto* t = child->template GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }

    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
        }
        for (const auto& child : transform_.children_) child->GetComponentsInChildren(out, includeInactive);
    }

    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Transform;
    friend class Component;
    friend class Scene;
    friend class Engine;

    GameObject(std::string name, Scene& scene);
    void Attach(std::unique_ptr<Component> component, std::type_index type);
    /// Recomputes activeInHierarchy below a change and fires OnEnable/OnDisable.
    void RefreshHierarchy();
    void SetSceneRecursive(Scene& scene);

    std::string name_;
    std::string tag_ = "Untagged";
    Scene* scene_;
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyRequested_ = false;
    bool destroying_ = false;
};

} // namespace atl::engine
