/*
 * Fills one card of the collection index and answers its taps. SetData stores the record, the
 * state and the callback, switches the card's parts to match the state and ends in SetCustomSkin,
 * which composes the slime's skin from the part's DNA row. OnClick works from the stored record
 * and callback, so a claim reaches the screen only after SetData has run.
 */
#include "game/ui/UIIndexComponent.hpp"

#include "engine/anim/SkeletonData.hpp"
#include "engine/anim/Skin.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "game/tables/TableController.hpp"
#include "game/ui/RewardScreenParts.hpp"
#include "records/tables/AnimalSlotType.hpp"

namespace atl::game {

// Widgets are switched both on and off, so a reused card keeps nothing of its former state. With
// Checked, for example, the button and the cover go off while the mark and the slime come on.
void UIIndexComponent::SetData(const DNAUnlockRewardTableData& data, RewardState rewardState,
                               ClaimCallback callback) {
    CacheData = data;
    ShownState = rewardState;
    Callback = std::move(callback);
    if (engine::Button* button = RewardButton.Get())
        button->gameObject().SetActive(rewardState == RewardState::Available);
    if (engine::GameObject* locked = LockedLayout.Get()) locked->SetActive(rewardState == RewardState::None);
    if (engine::GameObject* claimed = ClaimedMark.Get())
        claimed->SetActive(rewardState == RewardState::Checked);
    // An undiscovered part stays a secret under its cover.
    if (UISkeletonGraphic* slime = SkeletonGraphic.Get())
        slime->gameObject().SetActive(rewardState != RewardState::None);
    if (engine::Image* image = RewardImage.Get()) {
        switch (data.rewardtype) {
        case RewardType::Amber:
            image->SetSprite(AmberIcon);
            break;
        case RewardType::Food:
            image->SetSprite(FoodIcon);
            break;
        case RewardType::Seed:
            image->SetSprite(SeedIcon);
            break;
        default:
            image->SetSprite(RewardScreenParts::RewardIcon(data.rewardtype));
            break;
        }
    }
    if (engine::Text* text = RewarText.Get()) text->SetText(RewardScreenParts::Quantity(data.rewardqty));
    SetCustomSkin(data);
}

void UIIndexComponent::SetCustomSkin(const DNAUnlockRewardTableData& data) {
    SkinNames.clear();
    UISkeletonGraphic* slime = SkeletonGraphic.Get();
    const engine::SkeletonData* skeleton = slime ? slime->skeletonData() : nullptr;
    // A skeleton implies a slime, so the SetSkin call at the end needs no null check of its own.
    if (!skeleton) return;
    auto skin = std::make_shared<engine::Skin>("custom-slime");
    const TableController* tables = RewardScreenParts::Tables();
    // Without the tables or the row no names are added, and the empty skin set below still
    // replaces the previous part.
    if (const DNATableData* part = tables ? tables->DNATable.TryGet(data.id) : nullptr) {
        if (part->bodypart != AnimalSlotType::Body) SkinNames.emplace_back("Body/Body_Empty");
        SkinNames.push_back(std::string(EnumName(part->bodypart)) + "/" + part->skinname);
    }
    for (const std::string& name : SkinNames) {
        if (auto found = skeleton->FindSkin(name))
            skin->AddSkin(*found);
        else
            engine::Log::Debug("Can not find " + name);
    }
    slime->SetSkin(std::move(skin));
}

void UIIndexComponent::OnClick() {
    // Hidden before the callback runs, so that a refill made by the callback has the last word on
    // the button.
    if (engine::Button* button = RewardButton.Get()) button->gameObject().SetActive(false);
    // The record is copied: the callback rebuilds the list, which refills this entry.
    const DNAUnlockRewardTableData data = CacheData;
    if (Callback) Callback(data);
    const engine::Image* image = RewardImage.Get();
    RewardScreenParts::PlayRewardEffect(data.rewardtype, 10, image ? &image->gameObject() : nullptr);
}

void UIIndexComponent::OnClickIdle() {
    UISkeletonGraphic* slime = SkeletonGraphic.Get();
    // The loop is queued only when Play reports that "touch" was accepted.
    if (!slime || !slime->Play("touch", false)) return;
    slime->Queue("move", true, 1.1f);
}

} // namespace atl::game
