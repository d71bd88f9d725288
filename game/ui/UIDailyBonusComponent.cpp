/*
 * Turns one reward and its two flags into the look of a day card, and passes a click on its button
 * to the callback that came with the data. SetData stores its arguments as well as drawing them,
 * so OnClickClaim reports the day that was set last.
 */
#include "game/ui/UIDailyBonusComponent.hpp"

#include "engine/core/GameObject.hpp"
#include "game/tables/TableController.hpp"
#include "game/ui/RewardScreenParts.hpp"
#include "game/ui/UITextPopUp.hpp"

#include <string>

namespace atl::game {

void UIDailyBonusComponent::SetData(std::int32_t day, const RewardSturcture& rewardSturcture, bool isClaimed,
                                    bool RewardAvailable, ClickCallback onClickCallback) {
    Day = day;
    Reward = rewardSturcture;
    Claimed = isClaimed;
    Available = RewardAvailable;
    OnClickCallback = std::move(onClickCallback);
    if (engine::Image* picture = Picture.Get()) {
        picture->SetSprite(RewardScreenParts::DailyRewardPicture(rewardSturcture.RewardType));
        picture->SetColor(isClaimed ? engine::Color{0.5f, 0.5f, 0.5f, 1} : engine::Color{1, 1, 1, 1});
    }
    if (engine::Text* title = RewardTitle.Get()) {
        const TableController* tables = RewardScreenParts::Tables();
        title->SetText((tables ? tables->GetItemTextByID(rewardSturcture.RewardID) : std::string()) + " x " +
                       std::to_string(rewardSturcture.RewardQTY));
    }
    if (engine::Image* stamp = GetStamp.Get()) stamp->gameObject().SetActive(isClaimed);
    // This one value drives the card's colour, the button and its label, so the three agree. A
    // claimed day stays closed even when it is also passed as available.
    const bool claimable = RewardAvailable && !isClaimed;
    if (engine::Image* grid = Grid.Get()) grid->SetColor(claimable ? TodayColor : OtherDayColor);
    if (engine::Button* button = ClaimButton.Get()) button->SetInteractable(claimable);
    if (engine::Text* text = ClaimButtonText.Get()) {
        // Text 10501 is a pattern that receives the day number.
        text->SetText(claimable ? RewardScreenParts::Text(10008)
                                : FormatText(RewardScreenParts::Text(10501), {std::to_string(day)}));
    }
}

void UIDailyBonusComponent::OnClickClaim() {
    if (OnClickCallback) OnClickCallback(Day);
}

} // namespace atl::game
