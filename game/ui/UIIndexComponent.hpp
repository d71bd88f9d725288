#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/UISkeletonGraphic.hpp"
#include "records/tables/DNAUnlockRewardTableData.hpp"
#include "records/tables/RewardState.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace atl::engine {
class SkeletonData;
struct Texture;
} // namespace atl::engine

namespace atl::game {

/// One DNA part of the collection index: the part on a slime (a tap makes it
/// jump), the discovery's reward, and a claim button while it can be taken.
/// A part not yet discovered is covered (the placeholder shows, the slime
/// does not).
class UIIndexComponent : public engine::Component {
public:
    using ClaimCallback = std::function<void(const DNAUnlockRewardTableData&)>;

    /// The part shown on a slime.
    engine::Ref<UISkeletonGraphic> SkeletonGraphic;
    /// The reward pictures by type; other types get RewardScreenParts::RewardIcon.
    std::shared_ptr<const engine::Texture> SeedIcon, FoodIcon, AmberIcon;
    engine::Ref<engine::Image> RewardImage;
    engine::Ref<engine::Text> RewarText;
    engine::Ref<engine::Button> RewardButton;
    /// Covers the entry while the part is undiscovered.
    engine::Ref<engine::GameObject> LockedLayout;
    /// Shown once the reward was taken.
    engine::Ref<engine::GameObject> ClaimedMark;
    ClaimCallback Callback;
    DNAUnlockRewardTableData CacheData;
    /// The state the entry was last filled with.
    RewardState ShownState = RewardState::None;
    /// The skin names the last SetCustomSkin looked for, found or not.
    std::vector<std::string> SkinNames;

    /// Keeps the record and the callback; the claim button only while
    /// `rewardState` is Available, the cover while it is None; the reward's
    /// picture and amount; then SetCustomSkin.
    void SetData(const DNAUnlockRewardTableData& data, RewardState rewardState, ClaimCallback callback);
    /// Dresses the slime in the part alone: a new skin "custom-slime" with
    /// "Body/Body_Empty" when the part is not a body, and "<slot>/<skin name>"
    /// of the part's DNA row; a name the skeleton lacks is left out (a debug
    /// line "Can not find <name>"). The slots go back to the setup pose.
    void SetCustomSkin(const DNAUnlockRewardTableData& data);
    /// The claim button: hides it, runs the callback, then 10 icons of the
    /// reward fly from the reward's picture.
    void OnClick();
    /// A tap on the slime: "touch" once, then "move" from 1.1 s on, looping.
    void OnClickIdle();
};

} // namespace atl::game
