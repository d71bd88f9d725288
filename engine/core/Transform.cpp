#include "engine/core/Transform.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"

#include <algorithm>
#include <cassert>
#include <numbers>

namespace atl::engine {
namespace {

Vec3 Rotate(Vec3 v, float degrees) {
    if (degrees == 0) return v;
    const float r = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

Vec3 Unscale(Vec3 a, Vec3 b) {
    auto div = [](float x, float y) { return y == 0 ? 0.0f : x / y; };
    return {div(a.x, b.x), div(a.y, b.y), div(a.z, b.z)};
}

} // namespace

Transform::~Transform() = default;

const std::string& Transform::name() const { return owner_->name(); }

Vec3 Transform::TransformPoint(Vec3 local) const {
    const Vec3 inParent = localPosition_ + Rotate(Scale(local, localScale_), localRotationZ_);
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    return Unscale(Rotate(inParent - localPosition_, -localRotationZ_), localScale_);
}

Vec3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Vec3 Transform::lossyScale() const {
    return parent_ ? Scale(parent_->lossyScale(), localScale_) : localScale_;
}

float Transform::rotationZ() const { return (parent_ ? parent_->rotationZ() : 0.0f) + localRotationZ_; }

void Transform::SetRotationZ(float degrees) {
    localRotationZ_ = degrees - (parent_ ? parent_->rotationZ() : 0.0f);
}

std::vector<std::unique_ptr<GameObject>>& Transform::Siblings() const {
    return parent_ ? parent_->children_ : owner_->scene_->roots_;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    assert((!parent || !parent->IsChildOf(*this)) && "SetParent would make a cycle");
    const Vec3 worldPos = position();
    const Vec3 worldScale = lossyScale();
    const float worldRot = rotationZ();

    auto& from = Siblings();
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == owner_; });
    assert(it != from.end());
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);

    parent_ = parent;
    if (parent) owner_->SetSceneRecursive(*parent->owner_->scene_);
    Siblings().push_back(std::move(self));

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotationZ(worldRot);
        localScale_ = parent ? Unscale(worldScale, parent->lossyScale()) : worldScale;
    }
    owner_->RefreshHierarchy();
}

Transform& Transform::GetChild(std::size_t index) const {
    assert(index < children_.size() && "child index out of range");
    return children_[index]->transform();
}

Transform* Transform::Find(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->name() == name) return &child->transform();
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

std::size_t Transform::GetSiblingIndex() const {
    const auto& siblings = Siblings();
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == owner_) return i;
    }
    assert(false && "object missing from its siblings");
    return 0;
}

void Transform::SetSiblingIndex(std::size_t index) {
    auto& siblings = Siblings();
    const std::size_t from = GetSiblingIndex();
    index = std::min(index, siblings.size() - 1);
    if (from == index) return;
    auto self = std::move(siblings[from]);
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(from));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(Siblings().size() - 1); }

} // namespace atl::engine
