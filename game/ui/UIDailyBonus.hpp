#pragma once

#include "engine/core/Object.hpp"
#include "engine/core/Resources.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "game/ui/UIControllerBasic.hpp"
#include "game/ui/UIDailyBonusComponent.hpp"
#include "records/player/PlayerData.hpp"
#include "records/tables/DailyBonusTableData.hpp"

#include <memory>
#include <vector>

namespace atl::game {

/// The daily bonus calendar: the reward list of the daily bonus table's
/// first record, day 1 first. Days below the player's count of days taken
/// are taken; the next one can be taken while today's bonus is there; the
/// rest are to come. Like the mission screen it follows every new player
/// record while open, so a new UTC day shows its claimable day by itself.
class UIDailyBonus : public UIControllerBasic {
public:
    /// Builds one day (a UIDailyBonusComponent) under a parent.
    std::shared_ptr<const engine::Template> DailyBonusComponentTemplate;
    /// The days are made under its content.
    engine::Ref<engine::ScrollRect> BonusScrollview;
    std::vector<engine::Ref<UIDailyBonusComponent>> UIDailyBonusComponents;

    /// UpdateUI, then opens.
    void Show() override;
    /// UpdateUI (the player controller calls it after a claim is answered).
    void UpdatePage() override;
    /// Makes the days anew from the first record of the table: as many as
    /// its reward list holds, at most its `rewardqty`. Enter (DefaultButton)
    /// takes today's bonus.
    void UpdateUI();
    /// Sends today's claim through the player controller; when it was sent:
    /// the reward's icons fly from day `day`'s button (3 of them, for amber,
    /// food and seed), the calendar is made again and GainReward plays.
    void OnClickReward(std::int32_t day);

    /// The number of days the calendar of `record` shows: its reward list,
    /// cut to `rewardqty` (a day whose type is none is left out of the list,
    /// and the server pays by the list).
    [[nodiscard]] static std::size_t CalendarDays(const DailyBonusTableData& record);

    [[nodiscard]] std::string_view ClassName() const override { return "UIDailyBonus"; }

protected:
    /// Rebuilds when a new player record arrived while the screen is open.
    void Update() override;

private:
    std::shared_ptr<const PlayerData> shown_;
};

} // namespace atl::game
