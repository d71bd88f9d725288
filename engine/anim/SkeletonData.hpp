#pragma once

#include "engine/anim/Skin.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace atl::engine {

struct Texture;

/// A bone of the setup pose. Lengths are skeleton pixels (see
/// `SkeletonData::pixelsPerUnit`), angles degrees counter-clockwise.
struct BoneData {
    std::string name;
    /// Index of the parent in `SkeletonData::bones`, -1 for the root. A parent
    /// always comes before its children.
    int parent = -1;
    float x = 0;
    float y = 0;
    float rotation = 0;
    float scaleX = 1;
    float scaleY = 1;
};

/// A place where one attachment at a time is drawn, following a bone.
struct SlotData {
    std::string name;
    int bone = 0;
    /// Name of the attachment shown in the setup pose; empty shows nothing.
    std::string attachment;
};

/// How a value moves from one key to the next.
enum class CurveType : std::uint8_t { Linear, Stepped };

struct RotateKey {
    float time = 0;
    float angle = 0;
    CurveType curve = CurveType::Linear;
};

/// A translate or scale key: two values.
struct PairKey {
    float time = 0;
    float x = 0;
    float y = 0;
    CurveType curve = CurveType::Linear;
};

/// The keys of one bone in one animation. Translate keys add to the setup
/// position, rotate keys to the setup rotation; scale keys multiply the setup
/// scale.
struct BoneTimeline {
    int bone = 0;
    std::vector<RotateKey> rotate;
    std::vector<PairKey> translate;
    std::vector<PairKey> scale;
};

struct AttachmentKey {
    float time = 0;
    /// Empty: the slot shows nothing from this key on.
    std::string name;
};

struct SlotTimeline {
    int slot = 0;
    std::vector<AttachmentKey> attachment;
};

/// Something that happens at a moment of an animation (a footstep).
struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct EventKey {
    float time = 0;
    EventData event;
};

struct Animation {
    std::string name;
    /// Seconds; the last key's time unless the file gives a longer one.
    float duration = 0;
    std::vector<BoneTimeline> bones;
    std::vector<SlotTimeline> slots;
    /// Ordered by time.
    std::vector<EventKey> events;
};

/// Everything a skeleton file holds, shared by every skeleton made from it.
/// Immutable once loaded.
class SkeletonData {
public:
    std::string name;
    /// Skeleton pixels per world unit (100, like the pictures).
    float pixelsPerUnit = 100;
    std::vector<BoneData> bones;
    /// In draw order, back to front.
    std::vector<SlotData> slots;
    /// In file order; "default" among them when the file has one.
    std::vector<std::shared_ptr<const Skin>> skins;
    std::vector<Animation> animations;
    std::vector<EventData> events;

    /// -1 when there is no bone, slot or event of that name.
    [[nodiscard]] int FindBone(std::string_view boneName) const;
    [[nodiscard]] int FindSlot(std::string_view slotName) const;
    /// Null when there is none.
    [[nodiscard]] const Animation* FindAnimation(std::string_view animationName) const;
    [[nodiscard]] std::shared_ptr<const Skin> FindSkin(std::string_view skinName) const;
    [[nodiscard]] std::shared_ptr<const Skin> defaultSkin() const { return FindSkin("default"); }
    [[nodiscard]] const EventData* FindEvent(std::string_view eventName) const;
};

} // namespace atl::engine
