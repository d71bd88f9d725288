/*
 * Plays the egg's fall and rest at start and its hatching on request. The hatching flag is set
 * before the coroutine's first wait, so a Start that comes later does not replace "born" with
 * "fall".
 */
#include "game/world/EggObject.hpp"

#include "engine/anim/SkeletonAnimation.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"

namespace atl::game {

void EggObject::Start() {
    auto* skeleton = skeletonAnimation.Get();
    if (!skeleton || !skeleton->valid() || hatching_) return;
    skeleton->SetAnimation(0, "fall", false);
    skeleton->AddAnimation(0, "idle", true, 0.2f);
}

engine::Coroutine EggObject::BornAnimation() {
    hatching_ = true;
    if (auto* skeleton = skeletonAnimation.Get(); skeleton && skeleton->valid()) {
        skeleton->SetAnimation(0, "born", false);
    }
    co_await engine::WaitForSeconds(2.0f);
    engine::Destroy(&gameObject());
}

} // namespace atl::game
