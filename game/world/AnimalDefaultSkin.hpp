#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"

#include <string>
#include <vector>

namespace atl::engine {
class SkeletonAnimation;
}

namespace atl::game {

/// A fixed look for a skeleton that shows no player record: at start the
/// skins named in SkinList are merged, in order, into "custom-slime".
class AnimalDefaultSkin final : public engine::Component {
public:
    engine::Ref<engine::SkeletonAnimation> skeletonAnimation;
    std::vector<std::string> SkinList;

    /// Merges the listed skins now (Start does it once).
    void Apply();

protected:
    void Start() override { Apply(); }
};

} // namespace atl::game
