/*
 * Draws the reward states held by the player controller and turns clicks into claims. Answers from
 * the gateway go to the player controller and not to this screen, so the screen learns of them by
 * polling: UpdateUI keeps copies of the two reward lists it drew, and Update redraws when the
 * player's lists differ from those copies. A claim is sent first, then marked Checked locally,
 * then redrawn, and that mark is what stops a second click from sending it again.
 */
#include "game/ui/UIIndex.hpp"

#include "engine/core/GameObject.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "game/player/PlayerController.hpp"
#include "game/tables/TableController.hpp"
#include "game/ui/RewardScreenParts.hpp"
#include "game/ui/UITextPopUp.hpp"

#include <string>

namespace atl::game {
namespace {

using Handler = void (PlayerController::*)(RTDBConnection*, const GeneralEventArgs&);

/// A callback that hands the answer to the player controller of the moment.
RTDBCallback ToPlayer(Handler handler) {
    // Only the member pointer is captured. The player controller is looked up when the answer
    // arrives, and the answer is dropped if there is none by then.
    return [handler](RTDBConnection* sender, const GeneralEventArgs& args) {
        if (PlayerController* player = PlayerController::TryGet()) (player->*handler)(sender, args);
    };
}

} // namespace

bool UIIndex::RankClaimable() {
    const PlayerController* player = RewardScreenParts::Player();
    const TableController* tables = RewardScreenParts::Tables();
    if (!player || !tables) return false;
    const std::int32_t next = player->GetNextRankReward();
    // TryGet gives null when the table has no row for this id, which counts as not claimable. With
    // a conditionrank of 10, 9 unlocked parts give false and 10 give true, unless the reward is
    // already Checked.
    const DNACountRewardTableData* rank = tables->DNACountRewardTable.TryGet(next);
    return rank && player->GetUnlockCount() >= rank->conditionrank &&
           player->GetRankRewardState(next) != RewardState::Checked;
}

void UIIndex::Show() {
    Dirty = true;
    if (RTDBConnection* gateway = RTDBConnection::TryGet()) {
        gateway->GetPlayerUnlockRewardState(ToPlayer(&PlayerController::GetUnlockRewardResponed));
        gateway->GetPlayerRankRewardState(ToPlayer(&PlayerController::GetRankRewardResponed));
    }
    UpdateUI();
    UIControllerBasic::Show();
}

void UIIndex::UpdateUI() {
    const PlayerController* player = RewardScreenParts::Player();
    const TableController* tables = RewardScreenParts::Tables();
    engine::GameObject* roots = DNARoots.Get();
    if (!player || !tables || !roots) return;
    // Copied only after the null checks: a call that returned early leaves the old copies, so
    // Update still sees a difference and tries again.
    shownUnlocks_ = player->DNAUnlockData;
    shownRanks_ = player->DNARankData;

    // The loops below dereference entries by index, so references that no longer resolve must go
    // first.
    std::erase_if(Components, [](const auto& ref) { return !ref; });
    engine::Ref<UIIndex> self(this);
    std::size_t index = 0;
    for (const auto& [id, reward] : tables->DNAUnlockRewardTable) {
        // Entries are reused and only the shortfall is built: with 5 entries, 7 rows build 2 more,
        // while 3 rows leave the last 2 to be hidden below.
        if (index >= Components.size()) {
            engine::GameObject* made = engine::Instantiate(IndexComponent, &roots->transform());
            auto* entry = made ? made->GetComponent<UIIndexComponent>() : nullptr;
            if (!entry) break;
            Components.emplace_back(entry);
        }
        UIIndexComponent* entry = Components[index].Get();
        entry->gameObject().SetActive(true);
        entry->SetData(reward, player->GetUnlockRewardState(id),
                       [self](const DNAUnlockRewardTableData& data) {
                           if (UIIndex* screen = self.Get()) screen->OnClickDNAUnlock(data);
                       });
        ++index;
    }
    for (; index < Components.size(); ++index)
        Components[index]->gameObject().SetActive(false);

    const std::int32_t next = player->GetNextRankReward();
    const DNACountRewardTableData* rank = tables->DNACountRewardTable.TryGet(next);
    const std::int32_t count = player->GetUnlockCount();
    const bool checked = player->GetRankRewardState(next) == RewardState::Checked;
    if (engine::Button* button = RankRewardButton.Get()) {
        // The button and the complete layout exclude each other, and without a rank row both are
        // hidden. An unearned reward keeps its button visible but not clickable.
        button->gameObject().SetActive(rank && !checked);
        button->SetInteractable(rank && count >= rank->conditionrank);
    }
    if (engine::GameObject* complete = RankCompleteLayout.Get()) complete->SetActive(rank && checked);
    if (engine::Text* text = RewardText.Get())
        text->SetText(rank ? RewardScreenParts::Quantity(rank->rewardqty) : "");
    if (engine::Image* image = RankRewardImage.Get()) {
        image->gameObject().SetActive(rank != nullptr);
        if (rank) image->SetSprite(RewardScreenParts::RewardIcon(rank->rewardtype));
    }
    if (engine::Text* text = ConditionText.Get()) {
        const std::string condition = rank ? std::to_string(rank->conditionrank) : std::string();
        text->SetText(
            rank ? FormatText(RewardScreenParts::Text(10072), {condition, std::to_string(count), condition})
                 : std::string());
    }
    // Enter claims the first part that can be claimed, then the rank reward.
    DefaultButton = nullptr;
    for (const auto& ref : Components) {
        const UIIndexComponent* entry = ref.Get();
        // Hidden surplus entries were not refilled in this pass, so their ShownState may be stale
        // and must not be picked.
        if (entry && entry->gameObject().activeSelf() && entry->ShownState == RewardState::Available) {
            DefaultButton = entry->RewardButton;
            break;
        }
    }
    if (!DefaultButton && RankClaimable()) DefaultButton = RankRewardButton;
}

void UIIndex::OnClickDNAUnlock(const DNAUnlockRewardTableData& data) {
    PlayerController* player = RewardScreenParts::Player();
    RTDBConnection* gateway = RTDBConnection::TryGet();
    if (!player || !gateway || player->GetUnlockRewardState(data.id) != RewardState::Available) return;
    gateway->ClaimUnlockDNAReward(std::to_string(data.id), ToPlayer(&PlayerController::RewardResponed));
    player->SetUnlockRewardState(data.id, RewardState::Checked);
    UpdateUI();
}

void UIIndex::OnClickRankReward() {
    PlayerController* player = RewardScreenParts::Player();
    RTDBConnection* gateway = RTDBConnection::TryGet();
    const TableController* tables = RewardScreenParts::Tables();
    if (!player || !gateway || !tables || !RankClaimable()) return;
    // Read once, before the state changes, so that the claim, the mark and the effect all concern
    // the same reward.
    const std::int32_t next = player->GetNextRankReward();
    gateway->ClaimRankDNAReward(std::to_string(next), ToPlayer(&PlayerController::RewardResponed));
    player->SetRankRewardState(next, RewardState::Checked);
    if (const DNACountRewardTableData* rank = tables->DNACountRewardTable.TryGet(next)) {
        const engine::Button* button = RankRewardButton.Get();
        RewardScreenParts::PlayRewardEffect(rank->rewardtype, 10, button ? &button->gameObject() : nullptr);
    }
    UpdateUI();
}

void UIIndex::Update() {
    UIControllerBasic::Update();
    const PlayerController* player = RewardScreenParts::Player();
    if (!player) return;
    const RTDBConnection* gateway = RTDBConnection::TryGet();
    // Having no gateway counts as not waiting, so the pending rebuild still happens.
    if (Dirty && !(gateway && gateway->IsWaiting())) {
        Dirty = false;
        UpdateUI();
        return;
    }
    // Catches lists that change outside a pending rebuild. Claims made here redraw at once and
    // refresh the copies, so they cause no second rebuild.
    if (player->DNAUnlockData != shownUnlocks_ || player->DNARankData != shownRanks_) UpdateUI();
}

} // namespace atl::game
