/*
 * Fills one strip entry from an animal and, when tapped, passes that same animal to the callback,
 * so SetData has to run before a tap has any effect.
 */
#include "game/ui/UIAnimalLevelUp_AnimalComponent.hpp"

#include "engine/core/GameObject.hpp"
#include "game/ui/ShopCommon.hpp"

namespace atl::game {

void UIAnimalLevelUp_AnimalComponent::SetData(const std::shared_ptr<AnimalData>& animalData, bool selected,
                                              Select callback) {
    CacheData = animalData;
    Callback = std::move(callback);
    if (engine::Text* level = LevelText.Get()) level->SetText(animalData ? ShopCommon::LevelText(animalData->level) : "");
    if (engine::Image* foot = Foot.Get()) foot->gameObject().SetActive(selected);
    // The entry already shown in the panel cannot be chosen again.
    if (auto* button = gameObject().GetComponent<engine::Button>()) button->SetInteractable(!selected);
    // With null data the level goes blank but the previous portrait stays.
    if (UISkeletonGraphic* portrait = AnimalAnimation.Get(); portrait && animalData) portrait->ShowAnimal(*animalData);
}

void UIAnimalLevelUp_AnimalComponent::OnClick() {
    if (Callback) Callback(CacheData);
}

} // namespace atl::game
