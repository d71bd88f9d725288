#pragma once

#include "engine/anim/SkeletonData.hpp"
#include "engine/anim/Skin.hpp"

#include <memory>
#include <string_view>
#include <vector>

namespace atl::engine {

/// A bone's pose: the local values animations set, and the affine transform
/// into skeleton space computed from them (x' = a·x + b·y + worldX,
/// y' = c·x + d·y + worldY), in skeleton pixels.
struct Bone {
    float x = 0;
    float y = 0;
    float rotation = 0;
    float scaleX = 1;
    float scaleY = 1;
    float a = 1, b = 0, c = 0, d = 1;
    float worldX = 0;
    float worldY = 0;
};

/// The shown attachment of a slot (null shows nothing). The slot shares it,
/// so a skin changed or dropped while it shows never leaves it dangling.
struct Slot {
    const Attachment* attachment = nullptr;
    std::shared_ptr<const Attachment> held;
};

/// One posed instance of a skeleton: bones and slots in flat arrays indexed
/// like the data's, so posing a frame touches no scene object.
class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    [[nodiscard]] const SkeletonData& data() const { return *data_; }
    [[nodiscard]] const std::shared_ptr<const SkeletonData>& dataPointer() const { return data_; }
    [[nodiscard]] std::vector<Bone>& bones() { return bones_; }
    [[nodiscard]] const std::vector<Bone>& bones() const { return bones_; }
    [[nodiscard]] const std::vector<Slot>& slots() const { return slots_; }

    /// A bone's local values in the setup pose.
    struct LocalPose {
        float x, y, rotation, scaleX, scaleY;
    };
    /// The data's setup pose by bone, packed beside the bones for posing.
    [[nodiscard]] const std::vector<LocalPose>& setupPose() const { return setupPose_; }

    /// The skin in use; null: the data's "default" skin only.
    [[nodiscard]] const std::shared_ptr<const Skin>& skin() const { return skin_; }
    /// Uses the data's skin named `skinName`; false, and nothing changes, when
    /// there is none.
    bool SetSkin(std::string_view skinName);
    /// Uses `skin` (one assembled at run time, or null for the default skin
    /// only). Slots that showed an attachment of the old skin show the
    /// attachment of the same name in the new one; call
    /// SetSlotsToSetupPose to show the setup attachments instead.
    void SetSkin(std::shared_ptr<const Skin> skin);

    /// The attachment `name` of slot `slot`: from the skin, else from the
    /// default skin; null when neither has it.
    [[nodiscard]] const Attachment* GetAttachment(int slot, std::string_view name) const;
    /// Shows attachment `name` on the slot (empty: nothing). False when the
    /// slot does not exist or no skin has that attachment for it.
    bool SetAttachment(std::string_view slotName, std::string_view name);
    /// Shows attachment `name` on slot `slot` by index; an unknown name shows nothing.
    void SetSlotAttachment(int slot, std::string_view name);

    void SetBonesToSetupPose();
    /// Every slot shows its setup attachment, looked up in the current skin.
    void SetSlotsToSetupPose();
    void SetToSetupPose() {
        SetBonesToSetupPose();
        SetSlotsToSetupPose();
    }

    /// Computes every bone's world (skeleton-space) transform from the local
    /// values. A bone whose local values and parent did not change since the
    /// last call keeps its world values (they are outputs: set the local ones).
    void UpdateWorldTransform();

    [[nodiscard]] int FindBone(std::string_view name) const { return data_->FindBone(name); }
    [[nodiscard]] int FindSlot(std::string_view name) const { return data_->FindSlot(name); }

private:
    [[nodiscard]] std::shared_ptr<const Attachment> Find(int slot, std::string_view name) const;
    void Show(std::size_t slot, std::shared_ptr<const Attachment> attachment);

    /// What a bone's world values were last computed from, and its local
    /// rotation-scale matrix: most bones of a frame keep their rotation and
    /// scale (and many all of their values), so their sine and cosine, or the
    /// whole bone, need no computing again.
    struct PoseCache {
        float rotation = 0, scaleX = 1, scaleY = 1;
        float x = 0, y = 0;
        float la = 1, lb = 0, lc = 0, ld = 1;
        bool moved = true;  // its world values changed in the last call
    };

    std::shared_ptr<const SkeletonData> data_;
    std::shared_ptr<const Skin> skin_;
    const Skin* defaultSkin_ = nullptr;
    std::vector<Bone> bones_;
    std::vector<PoseCache> poseCache_;
    std::vector<LocalPose> setupPose_;
    std::vector<int> parents_;  // by bone, -1 for a root
    bool posed_ = false;        // the cache holds a pose (the first call computes every bone)
    std::vector<Slot> slots_;
};

} // namespace atl::engine
