/*
 * Fills one mission entry and passes its claim click on. SetMission stores the mission, the state
 * and the callback, then sets the text, the reward and the button to match. OnClickClaim later
 * hands the stored mission to that callback, so the entry itself knows nothing of the player or
 * the server. Entries are reused for other missions, so SetMission must write both outcomes of
 * each choice and not rely on what was there before.
 */
#include "game/ui/UIMissionComponent.hpp"

#include "engine/core/GameObject.hpp"
#include "game/ui/RewardScreenParts.hpp"
#include "game/ui/UITextPopUp.hpp"

#include <algorithm>
#include <string>

namespace atl::game {

// Puts the goal into the mission's text and appends the progress. With goal 3 and counter 5 the
// ending is " (3/3)", and a negative counter reads as 0.
std::string UIMissionComponent::ProgressText(std::string_view missionText, std::int32_t goal,
                                             std::int32_t counter) {
    const std::string shownGoal = std::to_string(goal);
    std::string text = FormatText(missionText, {shownGoal});
    text += " (";
    // The upper bound is kept at 0 or more, because std::clamp requires that it is not below the
    // lower one.
    text += std::to_string(std::clamp(counter, 0, std::max(goal, 0)));
    text += "/";
    text += shownGoal;
    text += ")";
    return text;
}

void UIMissionComponent::SetMission(const MissionTableData& missionTableData, std::int32_t missionCount,
                                    RewardState avaiable, ClaimCallback callback) {
    // A copy, so a later click does not depend on the caller's object.
    CacheData = missionTableData;
    ShownState = avaiable;
    OnClickCallback = std::move(callback);
    if (engine::Text* text = ContentText.Get())
        text->SetText(ProgressText(RewardScreenParts::Text(missionTableData.nametid),
                                   missionTableData.missionqty, missionCount));
    if (engine::Text* qty = ItemQuantityText.Get())
        qty->SetText(RewardScreenParts::Quantity(missionTableData.rewardqty));
    if (engine::Image* image = RewardImage.Get()) {
        switch (missionTableData.rewardtype) {
        case RewardType::Amber:
            image->SetSprite(AmberIcon);
            break;
        case RewardType::Food:
            image->SetSprite(FoodIcon);
            break;
        case RewardType::Seed:
            image->SetSprite(SeedIcon);
            break;
        // Other reward kinds take their icon from the shared reward parts instead of this entry's
        // own sprites.
        default:
            image->SetSprite(RewardScreenParts::RewardIcon(missionTableData.rewardtype));
            break;
        }
    }
    if (engine::Button* button = ClaimButton.Get()) {
        // Available gives a button that can be pressed. Checked hides the button and shows the
        // done mark instead. In other states the button stays visible but cannot be pressed.
        const bool claimable = avaiable == RewardState::Available;
        button->SetInteractable(claimable);
        if (auto* face = button->gameObject().GetComponent<engine::Image>()) {
            face->SetSprite(claimable ? ButtonFrame : ButtonFrameDisable);
            // White leaves the disabled frame in its own colours, and also removes the tint left
            // from an earlier claimable state.
            face->SetColor(claimable ? ButtonTint : engine::Color{1, 1, 1, 1});
        }
        button->gameObject().SetActive(avaiable != RewardState::Checked);
    }
    if (engine::GameObject* done = DoneMark.Get()) done->SetActive(avaiable == RewardState::Checked);
}

void UIMissionComponent::OnClickClaim() {
    if (OnClickCallback) OnClickCallback(CacheData);
}

} // namespace atl::game
