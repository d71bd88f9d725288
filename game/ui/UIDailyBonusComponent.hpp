#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "records/tables/RewardSturcture.hpp"

#include <cstdint>
#include <functional>

namespace atl::game {

/// One day of the daily bonus calendar: the reward's picture (grey once
/// taken), its name and amount, a stamp on the days taken, and a button that
/// reads "Claim" on the day that can be taken and "DAY n" on every other.
class UIDailyBonusComponent : public engine::Component {
public:
    using ClickCallback = std::function<void(std::int32_t day)>;

    engine::Ref<engine::Image> Picture;
    engine::Ref<engine::Text> RewardTitle;
    engine::Ref<engine::Image> GetStamp;
    /// The day's card.
    engine::Ref<engine::Image> Grid;
    engine::Ref<engine::Button> ClaimButton;
    engine::Ref<engine::Text> ClaimButtonText;
    ClickCallback OnClickCallback;
    /// 1-based.
    std::int32_t Day = 0;
    /// What the entry was last filled with.
    RewardSturcture Reward;
    bool Claimed = false;
    bool Available = false;

    /// The card's colour on the day that can be taken, and on the others.
    engine::Color TodayColor{1, 1, 1, 1};
    engine::Color OtherDayColor{1, 1, 1, 1};

    void SetData(std::int32_t day, const RewardSturcture& rewardSturcture, bool isClaimed,
                 bool RewardAvailable, ClickCallback onClickCallback);
    /// The claim button: the callback with `Day`.
    void OnClickClaim();
};

} // namespace atl::game
