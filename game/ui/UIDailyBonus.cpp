/*
 * Builds the calendar of day cards anew whenever the screen opens, becomes current again or finds
 * a player record other than the one kept in shown_. UpdateUI derives each card's state from the
 * player's day count and claim state, and gives it a callback that leads back to OnClickReward. A
 * click there sends the claim through the player controller and then rebuilds the cards.
 */
#include "game/ui/UIDailyBonus.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "game/player/PlayerController.hpp"
#include "game/tables/TableController.hpp"
#include "game/ui/RewardScreenParts.hpp"
#include "game/ui/UIController.hpp"

#include <algorithm>

namespace atl::game {

std::size_t UIDailyBonus::CalendarDays(const DailyBonusTableData& record) {
    // Tested before the cast, since a negative rewardqty would become a huge std::size_t. A list
    // of 30 with a rewardqty of 28 gives 28 days.
    if (!record.RewardSturctures || record.rewardqty <= 0) return 0;
    return std::min(record.RewardSturctures->size(), static_cast<std::size_t>(record.rewardqty));
}

void UIDailyBonus::Show() {
    UpdateUI();
    UIControllerBasic::Show();
}

void UIDailyBonus::UpdatePage() {
    UpdateUI();
}

void UIDailyBonus::UpdateUI() {
    const PlayerController* player = RewardScreenParts::Player();
    const TableController* tables = RewardScreenParts::Tables();
    engine::ScrollRect* scroll = BonusScrollview.Get();
    engine::RectTransform* content = scroll ? scroll->content() : nullptr;
    if (!player || !tables || !content) return;
    shown_ = player->PlayerData;
    for (const auto& ref : UIDailyBonusComponents) {
        if (UIDailyBonusComponent* entry = ref.Get()) {
            // Out of the layout at once; the object goes at the end of the frame.
            entry->gameObject().SetActive(false);
            engine::Destroy(&entry->gameObject());
        }
    }
    UIDailyBonusComponents.clear();
    if (tables->DailyBonusTable.empty()) return;
    const DailyBonusTableData& record = tables->DailyBonusTable.begin()->second;
    const std::size_t days = CalendarDays(record);
    // The count is also the index of the next card: with 3 days taken, indexes 0 to 2 are claimed
    // and index 3 (day 4) is the one that may be open.
    const auto count = static_cast<std::size_t>(std::max(player->DailyBonusDay(), 0));
    const bool todayOpen = !player->GetDailyBonusClaimState();
    engine::Ref<UIDailyBonus> self(this);
    for (std::size_t index = 0; index < days; ++index) {
        engine::GameObject* made = engine::Instantiate(DailyBonusComponentTemplate, &content->transform());
        auto* entry = made ? made->GetComponent<UIDailyBonusComponent>() : nullptr;
        // Stopping instead of skipping keeps entry i equal to day i + 1, which DefaultButton and
        // OnClickReward rely on.
        if (!entry) break;
        entry->SetData(static_cast<std::int32_t>(index + 1), (*record.RewardSturctures)[index], index < count,
                       index == count && todayOpen, [self](std::int32_t day) {
                           if (UIDailyBonus* screen = self.Get()) screen->OnClickReward(day);
                       });
        UIDailyBonusComponents.emplace_back(entry);
    }
    // Enter takes today's bonus.
    DefaultButton = nullptr;
    if (todayOpen && count < UIDailyBonusComponents.size())
        DefaultButton = UIDailyBonusComponents[count]->ClaimButton;
}

void UIDailyBonus::OnClickReward(std::int32_t day) {
    PlayerController* player = RewardScreenParts::Player();
    if (!player || !player->ClaimDailyBonus()) return;
    // The effect has to start before UpdateUI, which destroys the card whose button it flies from.
    if (day >= 1 && static_cast<std::size_t>(day) <= UIDailyBonusComponents.size()) {
        if (const UIDailyBonusComponent* entry =
                UIDailyBonusComponents[static_cast<std::size_t>(day - 1)].Get()) {
            const engine::Button* button = entry->ClaimButton.Get();
            RewardScreenParts::PlayRewardEffect(entry->Reward.RewardType, 3,
                                                button ? &button->gameObject() : nullptr);
        }
    }
    UpdateUI();
    UIController::PlaySE("GainReward");
}

void UIDailyBonus::Update() {
    UIControllerBasic::Update();
    const PlayerController* player = RewardScreenParts::Player();
    // Compares pointers, not contents; shown_ keeps the old record alive, so a new one cannot have
    // the same address.
    if (player && player->PlayerData != shown_) UpdateUI();
}

} // namespace atl::game
