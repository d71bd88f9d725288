/*
 * Shows one animal and carries out the player's actions on it. CacheAnimalData is the shared
 * state: UpdateUI sets it, the click handlers act on it, and the per-frame RefreshButtons reads
 * it. UpdateUI writes the texts and prices and rebuilds the strip, while RefreshButtons handles
 * only what changes with time, namely feed, claim and the countdown. Picking an animal in the
 * strip leads back into UpdateUI with that animal.
 */
#include "game/ui/UIAnimalLevelUp.hpp"

#include "engine/anim/SkeletonJson.hpp"
#include "engine/core/GameObject.hpp"
#include "game/player/PlayerController.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "game/tables/TableController.hpp"
#include "game/ui/ScreensPorts.hpp"
#include "game/ui/ShopCommon.hpp"
#include "game/ui/UIController.hpp"

namespace atl::game {
namespace {

// Accepts null, and touches the object only when its state really changes, because RefreshButtons
// calls this every frame.
void SetShown(engine::GameObject* object, bool shown) {
    if (object && object->activeSelf() != shown) object->SetActive(shown);
}

// Returns null both when the tables are not there and when the id has no row; callers must handle
// that.
const AnimalTableData* Row(std::int32_t animalid) {
    const TableController* tables = TableController::TryGet();
    return tables ? tables->AnimalTable.TryGet(animalid) : nullptr;
}

// Skips equal text, so a countdown that reads the same as in the last frame does not set the label
// again.
void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get(); t && t->text() != text) t->SetText(text);
}

} // namespace

// The burst stays active after a level-up, so it is hidden here before the panel opens again. The
// contents are filled before the base class shows the panel.
void UIAnimalLevelUp::Show(const std::shared_ptr<AnimalData>& animalData) {
    SetShown(LevelUpAnimation ? &LevelUpAnimation->gameObject() : nullptr, false);
    UpdateUI(animalData);
    UIControllerBasic::Show();
}

void UIAnimalLevelUp::UpdatePage() {
    if (CacheAnimalData) UpdateUI(CacheAnimalData);
}

// A null animal clears the cache and leaves the old texts standing; UpdatePage and RefreshButtons
// then do nothing. An animal without a table row gets an empty name and a cycle of 0, and cannot
// be levelled up.
void UIAnimalLevelUp::UpdateUI(const std::shared_ptr<AnimalData>& animalData) {
    CacheAnimalData = animalData;
    if (!animalData) return;
    const PlayerController* player = ShopCommon::Player();
    const AnimalData& animal = *animalData;
    const AnimalTableData* row = Row(animal.animalid);
    SetText(NameText, row ? ShopCommon::Text(row->nametid) : std::string());
    SetText(LevelText, ShopCommon::LevelText(animal.level));
    SetText(TimeText, std::to_string(row ? row->cycletime : 0) + " min");
    SetText(FriendshipText, ShopCommon::Percent(animal.friendship));
    SetText(AmberOutputText,
            std::to_string(GlobalDefine::CalculateAmberOutput(animal.level, animal.talent, animal.friendship)));
    const bool atMax = animal.level >= GlobalDefine::max_level;
    const std::int32_t price = GlobalDefine::CalculateAmberPrice(row ? row->amberprice : 0, animal.level);
    // At the highest level there is no next price: the label says so and
    // the button stays off.
    SetText(AmberPriceText, atMax ? ShopCommon::Text(10334) : std::to_string(price));
    if (engine::Button* b = LevelUpButton.Get())
        b->SetInteractable(row && !atMax && animal.isalive && player && player->PlayerData->amber >= price);
    // Kept in a member because RefreshButtons compares it with the player's food every frame.
    FoodRequirement = GlobalDefine::CalculateFoodPrice(row ? row->foodprice : 0, animal.level);
    SetText(FoodPriceText, std::to_string(FoodRequirement));
    // The health maximum depends on whether the animal is an NFT, so the same health value can
    // read as a different percentage. Satiety has one maximum for both.
    const double healthMax = animal.IsNFT() ? GlobalDefine::max_nft_health_value : GlobalDefine::max_health_value;
    SetText(HealthPercentText, ShopCommon::Percent(static_cast<double>(animal.healthvalue) / healthMax));
    SetText(SatietyText, ShopCommon::Percent(static_cast<double>(animal.satietyvalue) /
                                             static_cast<double>(GlobalDefine::max_satiety_value)));
    SetShown(Tombstone.Get(), !animal.isalive);
    if (UISkeletonGraphic* portrait = AnimalAnimation.Get()) portrait->ShowAnimal(animal);
    // Must follow the assignment of CacheAnimalData, which decides the entry marked as selected.
    UpdateAnimal();
    RefreshButtons();
}

void UIAnimalLevelUp::UpdateAnimal() {
    for (const auto& ref : AnimalList)
        if (UIAnimalLevelUp_AnimalComponent* entry = ref.Get()) engine::DestroyImmediate(&entry->gameObject());
    // Cleared before the checks below, so the list holds no references to destroyed entries even
    // when there is no player or strip to refill from.
    AnimalList.clear();
    const PlayerController* player = ShopCommon::Player();
    engine::ScrollRect* strip = ListScrollview.Get();
    engine::RectTransform* content = strip ? strip->content() : nullptr;
    if (!player || !content) return;
    engine::Ref<UIAnimalLevelUp> self(this);
    for (const auto& animal : player->PlayerAnimalDatas) {
        engine::GameObject* made = engine::Instantiate(AnimalComponentTemplate, &content->transform());
        auto* entry = made ? made->GetComponent<UIAnimalLevelUp_AnimalComponent>() : nullptr;
        // A template that yields no usable entry would fail for the next animal too, so the loop
        // ends.
        if (!entry) break;
        // The selection compares pointers, so the marker goes to the very record shown in the
        // panel, not to one with equal contents.
        entry->SetData(animal, animal == CacheAnimalData, [self](const std::shared_ptr<AnimalData>& picked) {
            if (UIAnimalLevelUp* panel = self.Get()) panel->UpdateUI(picked);
        });
        AnimalList.emplace_back(entry);
    }
}

void UIAnimalLevelUp::Update() {
    UIControllerBasic::Update();
    RefreshButtons();
}

// Feed and claim exclude each other: while amber is being generated claim is shown and feed
// hidden, otherwise the reverse. Feeding also needs a living animal that is not full and enough
// food.
void UIAnimalLevelUp::RefreshButtons() {
    if (!CacheAnimalData) return;
    const PlayerController* player = ShopCommon::Player();
    if (!player) return;
    const AnimalData& animal = *CacheAnimalData;
    if (engine::Button* feed = FeedButton.Get()) {
        SetShown(&feed->gameObject(), !animal.isgeneratingamber);
        const bool can = !animal.isfull && animal.isalive && player->PlayerData->food >= FoodRequirement;
        if (feed->interactable() != can) feed->SetInteractable(can);
    }
    if (engine::Button* claim = ClaimButton.Get()) {
        SetShown(&claim->gameObject(), animal.isgeneratingamber);
        if (!animal.isgeneratingamber) return;
        const double remaining =
            ShopCommon::RemainingSeconds(player->GameTime(), animal.StartAmberTime(), animal.waitambertime);
        // Exactly 0 counts as ready; with half a second left the button still shows the countdown
        // and stays off.
        const bool ready = remaining <= 0;
        SetText(ClaimButtonText, ready ? ShopCommon::Text(10008) : ShopCommon::RemainingText(remaining));
        if (claim->interactable() != ready) claim->SetInteractable(ready);
    }
}

void UIAnimalLevelUp::OnClickLevelUp() {
    PlayerController* player = ShopCommon::Player();
    // A dead animal does not grow: its button is off, and a call from
    // elsewhere sends nothing either.
    if (!CacheAnimalData || !player || !CacheAnimalData->isalive) return;
    // When the player controller refuses the level-up, there is no burst, no sound and no refresh.
    if (!player->AnimalLevelUp(*CacheAnimalData)) return;
    if (UISkeletonGraphic* burst = LevelUpAnimation.Get()) {
        burst->gameObject().SetActive(true);
        burst->Play("animation", false);
    }
    // Reads the record again, so level, prices, button state and strip reflect the outcome.
    UpdateUI(CacheAnimalData);
    UIController::PlaySE("Levelup");
}

void UIAnimalLevelUp::OnClickFeed() {
    // The local copy keeps the record alive and at hand whatever Close does to the panel. The
    // panel closes even if the feeding is then refused; the effect plays only when it was
    // accepted.
    const std::shared_ptr<AnimalData> animal = CacheAnimalData;
    Close();
    PlayerController* player = ShopCommon::Player();
    if (!animal || !player) return;
    if (player->SetAnimalProduce(*animal)) {
        if (ScreensWorldPort* world = CurrentPort<ScreensWorldPort>()) world->PlayFeedEffect(animal);
    }
}

void UIAnimalLevelUp::OnClickClaim() {
    PlayerController* player = ShopCommon::Player();
    if (!CacheAnimalData || !player) return;
    const AnimalData& animal = *CacheAnimalData;
    if (!animal.isgeneratingamber) return;
    // Repeats the test behind the button with the same limit, so a call that does not come from
    // the button cannot claim early.
    if (ShopCommon::RemainingSeconds(player->GameTime(), animal.StartAmberTime(), animal.waitambertime) > 0) return;
    player->CollectAmber(animal);
}

// The dialog may outlast the panel, hence the reference. The animal is not captured: the one
// released is whichever is cached when the player confirms.
void UIAnimalLevelUp::OnClickDelete() {
    engine::Ref<UIAnimalLevelUp> self(this);
    ShopCommon::ShowConfirm(ShopCommon::Text(10003), [self] {
        if (UIAnimalLevelUp* panel = self.Get()) panel->OnConfimDelete();
    });
}

void UIAnimalLevelUp::OnConfimDelete() {
    // Holds the record through both removals and past the clearing of the cache.
    const std::shared_ptr<AnimalData> animal = CacheAnimalData;
    PlayerController* player = ShopCommon::Player();
    if (animal && player) {
        player->RemoveAnimal(*animal);
        if (ScreensWorldPort* world = CurrentPort<ScreensWorldPort>()) world->RemoveAnimal(animal);
    }
    // Cleared before closing, so a later UpdatePage or Update does not bring the released animal
    // back.
    CacheAnimalData = nullptr;
    Close();
}

void UIAnimalLevelUp::OnClickInfo() { ShopCommon::ShowMessage(10055); }

} // namespace atl::game
