#pragma once

#include "engine/core/Math.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace atl::engine {

class GameObject;
class Scene;

/// Position, scale and z-rotation of a game object, and its place in the tree.
/// The parent owns its children; roots are owned by their scene. Every game
/// object has exactly one transform, reached with `GameObject::transform()`.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;
    ~Transform();

    [[nodiscard]] GameObject& gameObject() const { return *owner_; }
    [[nodiscard]] const std::string& name() const;

    // Local values, relative to the parent.
    [[nodiscard]] Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) {
        localPosition_ = p;
        MarkDirty();
    }
    [[nodiscard]] Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) {
        localScale_ = s;
        MarkDirty();
        TouchStructure();
    }
    /// Degrees, counter-clockwise.
    [[nodiscard]] float localRotationZ() const { return localRotationZ_; }
    void SetLocalRotationZ(float degrees) {
        localRotationZ_ = degrees;
        MarkDirty();
    }

    // World values, computed once after a change here or above and kept.
    [[nodiscard]] Vec3 position() const;
    void SetPosition(Vec3 world);
    /// Product of the scales up the tree (exact without rotation).
    [[nodiscard]] Vec3 lossyScale() const;
    [[nodiscard]] float rotationZ() const;
    void SetRotationZ(float degrees);

    /// Local point → world point.
    [[nodiscard]] Vec3 TransformPoint(Vec3 local) const;
    /// World point → local point.
    [[nodiscard]] Vec3 InverseTransformPoint(Vec3 world) const;

    // Tree.
    [[nodiscard]] Transform* parent() const { return parent_; }
    /// Moves this object under `parent` (null: a root of its scene), last among
    /// its new siblings. With `worldPositionStays` the world position, scale and
    /// rotation are kept; otherwise the local values are.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    [[nodiscard]] std::size_t childCount() const { return children_.size(); }
    /// The child at `index` (0 ≤ index < childCount()).
    [[nodiscard]] Transform& GetChild(std::size_t index) const;
    /// The first direct child with this name, or null.
    [[nodiscard]] Transform* Find(std::string_view name) const;
    [[nodiscard]] bool IsChildOf(const Transform& ancestor) const;
    [[nodiscard]] Transform& root();

    /// Counts the changes at or below this object that can move a
    /// user-interface rectangle or change what is drawn in which order:
    /// objects made, destroyed, (de)activated, moved in the tree, scaled;
    /// components added, removed, enabled; layout values. A canvas keeps its
    /// layout until its own count moves on, so what changes outside it (an
    /// island animating below no canvas) costs the interface nothing.
    /// Main loop only.
    [[nodiscard]] std::uint64_t subtreeVersion() const { return subtreeVersion_; }
    /// Records a change at this object: its count and those of all its
    /// ancestors move on.
    void TouchStructure();

    [[nodiscard]] std::size_t GetSiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;

    /// The vector that owns this object: the parent's children or the scene roots.
    std::vector<std::unique_ptr<GameObject>>& Siblings() const;

    /// Local to world: x' = m00·x + m01·y + tx, y' = m10·x + m11·y + ty,
    /// z' = sz·z + tz; with the summed rotation and the product of scales.
    struct World {
        float m00 = 1, m01 = 0, m10 = 0, m11 = 1;
        float tx = 0, ty = 0;
        float sz = 1, tz = 0;
        float rotation = 0;
        Vec3 lossyScale{1, 1, 1};
    };
    /// The world frame, brought up to date first when a change made it stale.
    const World& world() const;
    /// Marks this transform and everything below it stale. A stale transform
    /// has only stale descendants, so the walk stops at one already stale.
    void MarkDirty();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    Vec3 localPosition_{};
    Vec3 localScale_{1, 1, 1};
    float localRotationZ_ = 0;
    mutable World world_;
    mutable bool dirty_ = true;
    std::uint64_t subtreeVersion_ = 0;
};

} // namespace atl::engine
