#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Coroutine.hpp"
#include "engine/core/Object.hpp"
#include "records/player/EggData.hpp"

#include <memory>

namespace atl::engine {
class SkeletonAnimation;
}

namespace atl::game {

/// The egg on the nest: falls, rests, and hatches when told to.
class EggObject final : public engine::Component {
public:
    std::shared_ptr<EggData> CacheEggData;
    engine::Ref<engine::SkeletonAnimation> skeletonAnimation;

    void Init(std::shared_ptr<EggData> data) { CacheEggData = std::move(data); }
    /// Plays "born", then destroys the egg 2 seconds later.
    [[nodiscard]] engine::Coroutine BornAnimation();
    void PlayBornAnimation() { StartCoroutine(BornAnimation()); }
    /// True from the start of the hatching until the egg is gone.
    [[nodiscard]] bool hatching() const { return hatching_; }

protected:
    void Start() override;

private:
    bool hatching_ = false;
};

} // namespace atl::game
