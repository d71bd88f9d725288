/*
 * Builds the tree of objects and keeps each object's cached active state in step with its
 * ancestors. Create links a new object under its parent or into a scene's roots, and Attach gives
 * it components. SetActive recomputes the cached state and passes a change down the branch, where
 * each child reads its parent's already updated flag.
 */
#include "engine/core/GameObject.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Scene.hpp"

namespace atl::engine {

GameObject::GameObject(std::string name, Scene& scene) : name_(std::move(name)), scene_(&scene) {}

GameObject::~GameObject() {
    // Children first, then components; the engine already ran their callbacks.
    transform_.children_.clear();
    components_.clear();
    MarkDestroyed();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Engine& engine = Engine::Current();
    Scene& scene = parent ? *parent->owner_->scene_ : engine.creationScene();
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<GameObject> object(new GameObject(std::move(name), scene));
    GameObject* raw = object.get();
    raw->transform_.parent_ = parent;
    raw->transform_.TouchStructure();
    raw->activeInHierarchy_ = parent ? parent->owner_->activeInHierarchy_ : true;
    if (parent) {
        parent->children_.push_back(std::move(object));
    } else {
        scene.roots_.push_back(std::move(object));
    }
    return raw;
}

void GameObject::Attach(std::unique_ptr<Component> component, std::type_index type) {
    Component* raw = component.get();
    raw->gameObject_ = this;
    Engine& engine = Engine::Current();
    raw->sequence_ = engine.NextSequence();
    engine.Register(raw, type);
    transform_.TouchStructure();
    components_.push_back(std::move(component));
    // Comes last because activation may run callbacks, which should find the component registered
    // and owned by this object.
    raw->RefreshActive();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    transform_.TouchStructure();
    RefreshHierarchy();
}

void GameObject::SetSceneRecursive(Scene& scene) {
    scene_ = &scene;
    for (auto& child : transform_.children_) child->SetSceneRecursive(scene);
}

void GameObject::RefreshHierarchy() {
    const Transform* parent = transform_.parent_;
    const bool nowActive = activeSelf_ && (!parent || parent->owner_->activeInHierarchy_);
    const bool changed = nowActive != activeInHierarchy_;
    activeInHierarchy_ = nowActive;
    // An unchanged result ends the walk, since the children depend on this object only through
    // that flag. Switching on an object under an inactive parent, for example, sets activeSelf_
    // but runs no callbacks.
    if (!changed) return;

    // Callbacks may add or destroy components and children: walk snapshots.
    std::vector<Ref<Component>> components;
    components.reserve(components_.size());
    for (auto& c : components_) components.emplace_back(c.get());
    for (auto& ref : components) {
        // Null when an earlier callback in this loop destroyed the component.
        if (Component* c = ref.Get()) {
            if (!nowActive) c->StopAllCoroutines();
            c->RefreshActive();
        }
    }
    std::vector<Ref<GameObject>> children;
    children.reserve(transform_.children_.size());
    for (auto& child : transform_.children_) children.emplace_back(child.get());
    for (auto& ref : children) {
        if (GameObject* child = ref.Get()) child->RefreshHierarchy();
    }
}

} // namespace atl::engine
