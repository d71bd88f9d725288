#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "records/tables/MissionTableData.hpp"
#include "records/tables/RewardState.hpp"

#include <cstdint>
#include <functional>
#include <memory>

namespace atl::engine {
struct Texture;
}

namespace atl::game {

/// One daily mission of the mission screen: its text with the progress,
/// the reward's picture and amount, and the claim button in one of three
/// states: in progress (shown, off), claimable (on) or claimed (gone, a tick
/// in its place).
class UIMissionComponent : public engine::Component {
public:
    using ClaimCallback = std::function<void(const MissionTableData&)>;

    /// The reward pictures by type; other types get RewardScreenParts::RewardIcon.
    std::shared_ptr<const engine::Texture> SeedIcon, FoodIcon, AmberIcon;
    /// The claim button's face when it can be pressed, and when it cannot.
    std::shared_ptr<const engine::Texture> ButtonFrame, ButtonFrameDisable;
    /// The colour the claimable face is tinted with; the disabled face is
    /// drawn as it is (grey).
    engine::Color ButtonTint{1, 1, 1, 1};
    engine::Ref<engine::Text> ContentText;
    engine::Ref<engine::Image> RewardImage;
    engine::Ref<engine::Button> ClaimButton;
    engine::Ref<engine::Text> ItemQuantityText;
    /// Shown in the claim button's place once the reward is taken.
    engine::Ref<engine::GameObject> DoneMark;
    ClaimCallback OnClickCallback;
    MissionTableData CacheData;
    /// The state the entry was last filled with.
    RewardState ShownState = RewardState::None;

    /// Fills the entry: the mission's text (`nametid` with `missionqty` for
    /// {0}) and " (progress/goal)", the progress never above the goal; the
    /// reward; the claim button by `avaiable`.
    void SetMission(const MissionTableData& missionTableData, std::int32_t missionCount, RewardState avaiable,
                    ClaimCallback callback);
    /// The claim button: the callback with the mission.
    void OnClickClaim();

    /// "Text (5/5)": what the entry's text reads for a mission text, its goal
    /// and a counter (which may exceed the goal).
    [[nodiscard]] static std::string ProgressText(std::string_view missionText, std::int32_t goal,
                                                  std::int32_t counter);
};

} // namespace atl::game
