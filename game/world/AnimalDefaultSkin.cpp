/*
 * Merges the skins named in SkinList into one and puts it on; a name the skeleton's data lacks is
 * skipped, and the slots are reset afterwards so they show the new parts.
 */
#include "game/world/AnimalDefaultSkin.hpp"

#include "engine/anim/SkeletonAnimation.hpp"
#include "engine/anim/Skin.hpp"
#include "game/world/AnimalObject.hpp"

namespace atl::game {

void AnimalDefaultSkin::Apply() {
    auto* skeleton = skeletonAnimation.Get();
    if (!skeleton || !skeleton->valid()) return;
    auto skin = std::make_shared<engine::Skin>(AnimalObject::kCustomSkinName);
    for (const auto& name : SkinList) {
        if (auto part = skeleton->skeleton().data().FindSkin(name)) skin->AddSkin(*part);
    }
    skeleton->skeleton().SetSkin(skin);
    skeleton->skeleton().SetSlotsToSetupPose();
}

} // namespace atl::game
