/*
 * Keeps the tree of scene objects and each node's placement in the world. MarkDirty flags a
 * subtree, and world() rebuilds a flagged frame on demand from its parent's, bringing that up to
 * date first. A child is owned by its parent's children_ and a root by its scene's roots_;
 * Siblings picks the list, and SetParent and SetSiblingIndex move the owning pointer. Both also
 * raise subtreeVersion_ up to the root. Rotation is about z only, so a frame is a 2×2 matrix for x
 * and y plus a separate scale and offset for z.
 */
#include "engine/core/Transform.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"

#include <algorithm>
#include <cassert>
#include <numbers>

namespace atl::engine {
namespace {

// Counter-clockwise about z with y up: (1, 0) turned by 90 degrees becomes (0, 1).
Vec3 Rotate(Vec3 v, float degrees) {
    if (degrees == 0) return v;
    const float r = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

// An axis scaled by 0 gives 0 instead of infinity or NaN, which would spread into local positions
// and scales.
Vec3 Unscale(Vec3 a, Vec3 b) {
    auto div = [](float x, float y) { return y == 0 ? 0.0f : x / y; };
    return {div(a.x, b.x), div(a.y, b.y), div(a.z, b.z)};
}

} // namespace

// Raises the version of this node and every ancestor, so a version kept at any level shows that
// the structure below it changed.
void Transform::TouchStructure() {
    for (Transform* t = this; t; t = t->parent_) ++t->subtreeVersion_;
}

Transform::~Transform() = default;

const std::string& Transform::name() const { return owner_->name(); }

void Transform::MarkDirty() {
    // Stopping here relies on a rule: below a dirty node everything is dirty. world() keeps it by
    // cleaning the parent before the node itself.
    if (dirty_) return;
    dirty_ = true;
    for (auto& child : children_) child->transform_.MarkDirty();
}

const Transform::World& Transform::world() const {
    if (!dirty_) return world_;
    float c = 1;
    float sn = 0;
    if (localRotationZ_ != 0) {
        const float r = localRotationZ_ * std::numbers::pi_v<float> / 180.0f;
        c = std::cos(r);
        sn = std::sin(r);
    }
    // Local frame: translate × rotate × scale.
    World local;
    // With a rotation of 90 degrees and a scale of (2, 1) the matrix is (0, -1; 2, 0), so the
    // local point (1, 0) lands at (0, 2).
    local.m00 = c * localScale_.x;
    local.m01 = -sn * localScale_.y;
    local.m10 = sn * localScale_.x;
    local.m11 = c * localScale_.y;
    local.tx = localPosition_.x;
    local.ty = localPosition_.y;
    local.sz = localScale_.z;
    local.tz = localPosition_.z;
    local.rotation = localRotationZ_;
    local.lossyScale = localScale_;
    if (!parent_) {
        world_ = local;
    } else {
        const World& p = parent_->world();
        world_.m00 = p.m00 * local.m00 + p.m01 * local.m10;
        world_.m01 = p.m00 * local.m01 + p.m01 * local.m11;
        world_.m10 = p.m10 * local.m00 + p.m11 * local.m10;
        world_.m11 = p.m10 * local.m01 + p.m11 * local.m11;
        world_.tx = p.m00 * local.tx + p.m01 * local.ty + p.tx;
        world_.ty = p.m10 * local.tx + p.m11 * local.ty + p.ty;
        world_.sz = p.sz * local.sz;
        world_.tz = p.sz * local.tz + p.tz;
        // Degrees add up without wrapping: 270 under a parent at 180 reads 450. The scale below is
        // likewise a plain product per axis that ignores rotation, so the matrix, not lossyScale,
        // places points.
        world_.rotation = p.rotation + local.rotation;
        world_.lossyScale = Scale(p.lossyScale, local.lossyScale);
    }
    dirty_ = false;
    return world_;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    const World& w = world();
    return {w.m00 * local.x + w.m01 * local.y + w.tx, w.m10 * local.x + w.m11 * local.y + w.ty, w.sz * local.z + w.tz};
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const World& w = this->world();
    const float det = w.m00 * w.m11 - w.m01 * w.m10;
    if (det == 0 || w.sz == 0) {
        // A zero scale somewhere up the chain: undo it level by level (a zero
        // scale maps everything to 0 on that axis).
        const Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
        // Undoes translate × rotate × scale in reverse order. For a root at (5, 0) with scale (0,
        // 2) and no rotation, the world point (5, 6) becomes (0, 6) and then (0, 3).
        return Unscale(Rotate(inParent - localPosition_, -localRotationZ_), localScale_);
    }
    const float x = world.x - w.tx;
    const float y = world.y - w.ty;
    return {(w.m11 * x - w.m01 * y) / det, (-w.m10 * x + w.m00 * y) / det, (world.z - w.tz) / w.sz};
}

Vec3 Transform::position() const {
    const World& w = world();
    return {w.tx, w.ty, w.tz};
}

void Transform::SetPosition(Vec3 world) {
    // A local position is measured in the parent's frame, so the target is converted with the
    // parent's inverse, not this node's own.
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

Vec3 Transform::lossyScale() const { return world().lossyScale; }

float Transform::rotationZ() const { return world().rotation; }

void Transform::SetRotationZ(float degrees) {
    // For 90 degrees in the world under a parent at 30, the local rotation becomes 60.
    SetLocalRotationZ(degrees - (parent_ ? parent_->rotationZ() : 0.0f));
}

// The list that owns this object. It follows parent_, so the result must be fetched again after
// parent_ changes.
std::vector<std::unique_ptr<GameObject>>& Transform::Siblings() const {
    return parent_ ? parent_->children_ : owner_->scene_->roots_;
}

// `parent` must not be this node or one below it; only an assert checks that. Null makes the
// object a root of the scene it is already in.
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    assert((!parent || !parent->IsChildOf(*this)) && "SetParent would make a cycle");
    // Read before the move, while the old parent chain still defines them.
    const Vec3 worldPos = position();
    const Vec3 worldScale = lossyScale();
    const float worldRot = rotationZ();
    TouchStructure();  // the canvas it leaves lays out anew too

    auto& from = Siblings();
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == owner_; });
    assert(it != from.end());
    // Ownership is taken out first, because erasing a filled unique_ptr would destroy the object
    // and its children.
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);

    parent_ = parent;
    // Runs only with a parent, whose scene may differ from the old one; the whole subtree has to
    // follow.
    if (parent) owner_->SetSceneRecursive(*parent->owner_->scene_);
    Siblings().push_back(std::move(self));

    MarkDirty();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotationZ(worldRot);
        // A world scale of 3 under a parent scaled by 2 becomes 1.5 locally; an axis where the
        // parent has 0 becomes 0.
        SetLocalScale(parent ? Unscale(worldScale, parent->lossyScale()) : worldScale);
    }
    // parent_ has changed, so this walk reaches the new ancestors; the earlier one reached the
    // old.
    TouchStructure();
    owner_->RefreshHierarchy();
}

Transform& Transform::GetChild(std::size_t index) const {
    assert(index < children_.size() && "child index out of range");
    return children_[index]->transform();
}

// Looks at direct children only and returns the first of that name.
Transform* Transform::Find(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->name() == name) return &child->transform();
    }
    return nullptr;
}

// A node counts as its own child here, which is how the assert in SetParent also catches parenting
// a node to itself.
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
    // The list holds at least this object, so size() - 1 cannot wrap; a larger index means the
    // last place.
    index = std::min(index, siblings.size() - 1);
    if (from == index) return;
    TouchStructure();
    auto self = std::move(siblings[from]);
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(from));
    // `index` is the final place, counted after the removal: moving A from 0 to 2 in A B C D
    // leaves B C D, then gives B C A D.
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(Siblings().size() - 1); }

} // namespace atl::engine
