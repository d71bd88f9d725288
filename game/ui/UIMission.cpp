/*
 * Shows the missions from the player record and sends claims through the player controller.
 * UpdateUI does all the filling; Show, UpdatePage, a sent claim and the per-frame check lead to
 * it. The member shown_ remembers which record the entries were built from, and Update rebuilds
 * when the player holds another one. Entries are kept between rebuilds, so a rebuild refills them
 * and makes only those it lacks.
 */
#include "game/ui/UIMission.hpp"

#include "engine/core/GameObject.hpp"
#include "game/player/PlayerController.hpp"
#include "game/tables/TableController.hpp"
#include "game/ui/RewardScreenParts.hpp"
#include "game/ui/UIController.hpp"

namespace atl::game {

void UIMission::Show() {
    // Filled before opening, so the screen does not appear with old progress.
    UpdateUI();
    UIControllerBasic::Show();
}

void UIMission::UpdatePage() {
    UpdateUI();
}

void UIMission::UpdateUI() {
    const PlayerController* player = RewardScreenParts::Player();
    const TableController* tables = RewardScreenParts::Tables();
    engine::ScrollRect* scroll = MissionScrollview.Get();
    engine::RectTransform* content = scroll ? scroll->content() : nullptr;
    if (!player || !tables || !content) return;
    // Set only after the checks above have passed. If the tables or the scroll content were not
    // ready, the difference remains and Update tries again. Holding the record also keeps its
    // address from being reused, so comparing pointers is reliable.
    shown_ = player->PlayerData;
    // Drops entries that no longer exist, because the loops below use the remaining references
    // without a null check.
    std::erase_if(MissionComponentList, [](const auto& ref) { return !ref; });
    engine::Ref<UIMission> self(this);
    std::size_t index = 0;
    for (const auto& [id, mission] : tables->MissionTable) {
        // With three entries and five missions, the first three are refilled and two are made.
        if (index >= MissionComponentList.size()) {
            engine::GameObject* made = engine::Instantiate(MissionComponentTemplate, &content->transform());
            auto* entry = made ? made->GetComponent<UIMissionComponent>() : nullptr;
            if (!entry) break;
            MissionComponentList.emplace_back(entry);
        }
        UIMissionComponent* entry = MissionComponentList[index].Get();
        entry->gameObject().SetActive(true);
        entry->SetMission(mission, player->GetMissionCounter(id), player->GetMissionRewardState(id),
                          [self](const MissionTableData& data) {
                              if (UIMission* screen = self.Get()) screen->OnClickClaim(data);
                          });
        ++index;
    }
    // A table that shrank since the last rebuild leaves no stale mission on show.
    for (; index < MissionComponentList.size(); ++index)
        MissionComponentList[index]->gameObject().SetActive(false);
    // Enter claims the first mission that can be claimed.
    DefaultButton = nullptr;
    // Hidden entries keep their old state, hence the check for active ones. If no mission can be
    // claimed, DefaultButton stays null.
    for (const auto& ref : MissionComponentList) {
        const UIMissionComponent* entry = ref.Get();
        if (entry && entry->gameObject().activeSelf() && entry->ShownState == RewardState::Available) {
            DefaultButton = entry->ClaimButton;
            break;
        }
    }
}

void UIMission::OnClickClaim(const MissionTableData& data) {
    PlayerController* player = RewardScreenParts::Player();
    // When the claim was not sent, neither the rebuild nor the effect and sound follow.
    if (!player || !player->ClaimMissionReward(data.id)) return;
    UpdateUI();
    for (const auto& ref : MissionComponentList) {
        const UIMissionComponent* entry = ref.Get();
        // The entry is found by mission id, since the callback carries the mission's data and not
        // the entry it came from.
        if (!entry || entry->CacheData.id != data.id) continue;
        const engine::Button* button = entry->ClaimButton.Get();
        RewardScreenParts::PlayRewardEffect(data.rewardtype, 3, button ? &button->gameObject() : nullptr);
        break;
    }
    UIController::PlaySE("GainReward");
}

void UIMission::Update() {
    UIControllerBasic::Update();
    const PlayerController* player = RewardScreenParts::Player();
    // Compares the record pointers, not their contents, so a new record triggers a rebuild even if
    // its values are equal.
    if (player && player->PlayerData != shown_) UpdateUI();
}

} // namespace atl::game
