#include "game/wiring/ScreensToWorld.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/effects/ResourceEffect.hpp"
#include "game/ui/LevelUpConnections.hpp"
#include "game/ui/ScreenTargets.hpp"
#include "game/ui/UIController.hpp"
#include "game/ui/UIMain.hpp"
#include "game/ui/UIMapInfo.hpp"
#include "game/world/AnimalObject.hpp"
#include "game/world/MapBuilder.hpp"
#include "game/world/SceneController.hpp"
#include "game/world/TileBuilder.hpp"

namespace atl::game {
namespace {

SceneController* Scene() { return SceneController::TryGet(); }

} // namespace

void ConnectScreensToWorld() {
    // The flying resource icons end on the main screen's counter icons.
    ResourceEffect::CounterIcon = [](ResourceKind kind) -> engine::RectTransform* {
        const UIController* manager = UIController::TryGet();
        auto* main = manager ? dynamic_cast<UIMain*>(manager->FindOpen(UITAG::UIMain)) : nullptr;
        if (!main) return nullptr;
        const engine::Image* icon = kind == ResourceKind::Seed   ? main->SeedIcon.Get()
                                    : kind == ResourceKind::Food ? main->FoodIcon.Get()
                                                                 : main->AmberIcon.Get();
        return icon ? icon->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    };

    auto& panels = LevelUpConnections::Current();
    panels.PlayFeedEffect = [](const std::shared_ptr<AnimalData>& animal) {
        if (SceneController* scene = Scene(); scene && animal) scene->PlayFeedEffect(*animal);
    };
    panels.RemoveAnimal = [](const std::shared_ptr<AnimalData>& animal) {
        if (SceneController* scene = Scene(); scene && animal) scene->RemoveAnimal(*animal);
    };
    panels.DestropyTile = [](const std::shared_ptr<TileData>& tile) {
        SceneController* scene = Scene();
        MapBuilder* map = scene ? scene->MainMapBuilder.Get() : nullptr;
        if (!map || !tile) return;
        for (const auto& ref : map->GetTileBuilders()) {
            if (TileBuilder* builder = ref.Get(); builder && builder->SelfTileData == tile) {
                map->DestropyTile(builder);
                return;
            }
        }
    };
}

} // namespace atl::game
