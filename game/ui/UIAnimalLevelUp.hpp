#pragma once

#include "engine/core/Object.hpp"
#include "engine/core/Resources.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Text.hpp"
#include "records/player/AnimalData.hpp"
#include "game/ui/ScreenTargets.hpp"
#include "game/ui/UIAnimalLevelUp_AnimalComponent.hpp"
#include "game/ui/UIControllerBasic.hpp"
#include "game/ui/UISkeletonGraphic.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace atl::game {

/// The detail panel of one animal: name, level, cycle, friendship, health
/// and satiety, the amber of one cycle, the price of the next level and of a
/// feeding; level up, feed, claim, release and help; and a strip of all the
/// player's animals to switch between them.
class UIAnimalLevelUp : public UIControllerBasic, public AnimalTargetScreen {
public:
    engine::Ref<engine::Text> NameText, LevelText, TimeText, AmberOutputText, AmberPriceText, FoodPriceText,
        FriendshipText;
    engine::Ref<engine::Button> LevelUpButton, FeedButton, ClaimButton;
    engine::Ref<engine::Text> ClaimButtonText, HealthPercentText, SatietyText;
    engine::Ref<engine::GameObject> Tombstone;
    engine::Ref<UISkeletonGraphic> LevelUpAnimation;
    engine::Ref<UISkeletonGraphic> AnimalAnimation;
    engine::Ref<engine::ScrollRect> ListScrollview;
    std::shared_ptr<const engine::Template> AnimalComponentTemplate;
    std::vector<engine::Ref<UIAnimalLevelUp_AnimalComponent>> AnimalList;
    std::shared_ptr<AnimalData> CacheAnimalData;
    /// Food of one feeding at the animal's level.
    std::int32_t FoodRequirement = 0;

    void Show(const std::shared_ptr<AnimalData>& animalData) override;
    using UIControllerBasic::Show;
    void UpdatePage() override;
    void UpdateUI(const std::shared_ptr<AnimalData>& animalData);
    /// Rebuilds the strip of the player's animals.
    void UpdateAnimal();
    void OnClickLevelUp();
    /// Closes the panel and asks to start the production.
    void OnClickFeed();
    void OnClickClaim();
    /// Asks first (10003); yes releases the animal.
    void OnClickDelete();
    void OnConfimDelete();
    void OnClickInfo();

    /// The buttons and the countdown (the per-frame step).
    void RefreshButtons();

    [[nodiscard]] std::string_view ClassName() const override { return "UIAnimalLevelUp"; }

protected:
    void Update() override;
};

} // namespace atl::game
