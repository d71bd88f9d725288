/*
 * Poses one instance of shared skeleton data: it finds slot attachments in the skin or default
 * skin and turns local bone values into skeleton-space matrices. The bone, setup pose, parent and
 * cache arrays follow the data's bone order, so one index fits them all. A frame sets local values
 * through bones() and then calls UpdateWorldTransform; until then the world values still describe
 * the earlier pose. Slot changes go through Show and need no such step.
 */
#include "engine/anim/Skeleton.hpp"

#include <bit>
#include <cassert>
#include <cstdint>
#include <cmath>
#include <numbers>

namespace atl::engine {

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    assert(data_ && "a skeleton needs its data");
    // A raw pointer is enough, since the skin is owned by the data that `data_` keeps alive.
    if (auto skin = data_->defaultSkin()) defaultSkin_ = skin.get();
    bones_.resize(data_->bones.size());
    poseCache_.resize(data_->bones.size());
    setupPose_.reserve(data_->bones.size());
    parents_.reserve(data_->bones.size());
    for (const BoneData& bone : data_->bones) {
        setupPose_.push_back({bone.x, bone.y, bone.rotation, bone.scaleX, bone.scaleY});
        parents_.push_back(bone.parent);
    }
    slots_.resize(data_->slots.size());
    SetToSetupPose();
    UpdateWorldTransform();
}

bool Skeleton::SetSkin(std::string_view skinName) {
    auto skin = data_->FindSkin(skinName);
    if (!skin) return false;
    SetSkin(std::move(skin));
    return true;
}

void Skeleton::SetSkin(std::shared_ptr<const Skin> skin) {
    std::shared_ptr<const Skin> old = std::move(skin_);
    skin_ = std::move(skin);
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        // Empty slots stay empty. A shown name that neither the new skin nor the default skin has
        // for this slot leaves the slot empty.
        if (const Attachment* shown = slots_[i].attachment) Show(i, Find(static_cast<int>(i), shown->name));
    }
}

const Attachment* Skeleton::GetAttachment(int slot, std::string_view name) const {
    if (name.empty()) return nullptr;
    if (skin_) {
        if (const Attachment* a = skin_->GetAttachment(slot, name)) return a;
    }
    return defaultSkin_ ? defaultSkin_->GetAttachment(slot, name) : nullptr;
}

std::shared_ptr<const Attachment> Skeleton::Find(int slot, std::string_view name) const {
    if (name.empty()) return nullptr;
    if (skin_) {
        if (auto a = skin_->FindAttachment(slot, name)) return a;
    }
    return defaultSkin_ ? defaultSkin_->FindAttachment(slot, name) : nullptr;
}

void Skeleton::Show(std::size_t slot, std::shared_ptr<const Attachment> attachment) {
    slots_[slot].attachment = attachment.get();
    slots_[slot].held = std::move(attachment);
}

bool Skeleton::SetAttachment(std::string_view slotName, std::string_view name) {
    const int slot = FindSlot(slotName);
    if (slot < 0) return false;
    auto a = Find(slot, name);
    // A failed lookup returns before Show, so the slot keeps what it had; SetSlotAttachment clears
    // it instead.
    if (!name.empty() && !a) return false;
    Show(static_cast<std::size_t>(slot), std::move(a));
    return true;
}

void Skeleton::SetSlotAttachment(int slot, std::string_view name) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= slots_.size()) return;
    Show(static_cast<std::size_t>(slot), Find(slot, name));
}

void Skeleton::SetBonesToSetupPose() {
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        Bone& b = bones_[i];
        const LocalPose& s = setupPose_[i];
        b.x = s.x;
        b.y = s.y;
        b.rotation = s.rotation;
        b.scaleX = s.scaleX;
        b.scaleY = s.scaleY;
    }
}

void Skeleton::SetSlotsToSetupPose() {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Show(i, Find(static_cast<int>(i), data_->slots[i].attachment));
    }
}

namespace {

// Equal bits give equal results; comparing bits is one test for several
// values (and calls -0 and 0 different, which only costs a recomputation).
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

} // namespace

void Skeleton::UpdateWorldTransform() {
    constexpr float toRadians = std::numbers::pi_v<float> / 180.0f;
    Bone* const bones = bones_.data();
    PoseCache* const cache = poseCache_.data();
    const int* const parents = parents_.data();
    const std::size_t count = bones_.size();
    // The initial cache values could equal a bone's real ones, so the first call must not trust
    // the comparison.
    const bool all = !posed_;
    posed_ = true;
    for (std::size_t i = 0; i < count; ++i) {
        Bone& b = bones[i];
        PoseCache& k = cache[i];
        const int parent = parents[i];
        // Parents come before their children, so the parent is already posed.
        const bool parentMoved = parent >= 0 && cache[parent].moved;
        const bool turned = all || ((Bits(b.rotation) ^ Bits(k.rotation)) | (Bits(b.scaleX) ^ Bits(k.scaleX)) |
                                    (Bits(b.scaleY) ^ Bits(k.scaleY))) != 0;
        const bool shifted = ((Bits(b.x) ^ Bits(k.x)) | (Bits(b.y) ^ Bits(k.y))) != 0;
        // Written on every call, also when false: children later in this loop read it, and a stale
        // true would make them recompute needlessly.
        k.moved = turned || shifted || parentMoved;
        if (!k.moved) continue;
        k.x = b.x;
        k.y = b.y;
        if (turned) {
            const float r = b.rotation * toRadians;
            const float cosR = std::cos(r);
            const float sinR = std::sin(r);
            // Rotation times scale: at 90 degrees with scaleX 2 and scaleY 1, la and ld are about
            // 0, lb is -1 and lc is 2.
            k.la = cosR * b.scaleX;
            k.lb = -sinR * b.scaleY;
            k.lc = sinR * b.scaleX;
            k.ld = cosR * b.scaleY;
            k.rotation = b.rotation;
            k.scaleX = b.scaleX;
            k.scaleY = b.scaleY;
        }
        if (parent < 0) {
            b.a = k.la;
            b.b = k.lb;
            b.c = k.lc;
            b.d = k.ld;
            b.worldX = b.x;
            b.worldY = b.y;
            continue;
        }
        const Bone& p = bones[parent];
        // The parent's matrix carries the local offset. With a parent turned 90 degrees at (10,
        // 0), a child at x 5, y 0 lands at about (10, 5).
        b.worldX = p.a * b.x + p.b * b.y + p.worldX;
        b.worldY = p.c * b.x + p.d * b.y + p.worldY;
        b.a = p.a * k.la + p.b * k.lc;
        b.b = p.a * k.lb + p.b * k.ld;
        b.c = p.c * k.la + p.d * k.lc;
        b.d = p.c * k.lb + p.d * k.ld;
    }
}

} // namespace atl::engine
