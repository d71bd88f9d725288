#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "records/player/AnimalData.hpp"
#include "game/ui/UISkeletonGraphic.hpp"

#include <functional>
#include <memory>

namespace atl::game {

/// One animal of the animal panel's strip: its portrait, level and, under
/// the one shown in the panel, a marker. Tapping it shows that animal.
class UIAnimalLevelUp_AnimalComponent : public engine::Component {
public:
    using Select = std::function<void(const std::shared_ptr<AnimalData>&)>;

    engine::Ref<UISkeletonGraphic> AnimalAnimation;
    engine::Ref<engine::Text> LevelText;
    engine::Ref<engine::Image> Foot;
    Select Callback;
    std::shared_ptr<AnimalData> CacheData;

    void SetData(const std::shared_ptr<AnimalData>& animalData, bool selected, Select callback);
    /// The callback with CacheData.
    void OnClick();
};

} // namespace atl::game
