/*
 * Looks up the parts of a skeleton by exact name with linear scans, returning an index, a pointer
 * or a shared skin.
 */
#include "engine/anim/SkeletonData.hpp"

namespace atl::engine {

namespace {

// The first match wins, so a later element of the same name can't be reached by name.
template <class List>
int IndexByName(const List& list, std::string_view name) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

} // namespace

int SkeletonData::FindBone(std::string_view boneName) const { return IndexByName(bones, boneName); }

int SkeletonData::FindSlot(std::string_view slotName) const { return IndexByName(slots, slotName); }

const Animation* SkeletonData::FindAnimation(std::string_view animationName) const {
    const int i = IndexByName(animations, animationName);
    // Points into the vector, so it holds only while the data lives and `animations` isn't
    // changed.
    return i < 0 ? nullptr : &animations[static_cast<std::size_t>(i)];
}

std::shared_ptr<const Skin> SkeletonData::FindSkin(std::string_view skinName) const {
    for (const auto& skin : skins) {
        if (skin->name() == skinName) return skin;
    }
    return nullptr;
}

const EventData* SkeletonData::FindEvent(std::string_view eventName) const {
    const int i = IndexByName(events, eventName);
    return i < 0 ? nullptr : &events[static_cast<std::size_t>(i)];
}

} // namespace atl::engine
