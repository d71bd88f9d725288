// The nest opens the egg shop; a tapped animal opens the map info panel
// over it (and from it the animal's level-up panel), or closes it.

#include "engine/core/GameObject.hpp"
#include "game/common/GameContext.hpp"
#include "game/ui/ScreenTargets.hpp"
#include "game/ui/UIController.hpp"
#include "game/ui/UIMapInfo.hpp"
#include "game/wiring/WireGame.hpp"
#include "game/world/AnimalObject.hpp"
#include "game/world/WorldPorts.hpp"

namespace atl::game {
namespace {

/// An island animal as the map info panel follows it.
class AnimalTarget final : public MapAnimalTarget {
public:
    [[nodiscard]] engine::Vec3 TargetPosition() const override { return transform().position(); }
    [[nodiscard]] std::shared_ptr<AnimalData> TargetAnimalData() const override {
        const auto* animal = gameObject().GetComponent<AnimalObject>();
        return animal ? animal->CacheAnimalData : nullptr;
    }
};

class WorldToScreens final : public WorldScreensPort {
public:
    void ShowEggShop() override {
        if (UIController* manager = UIController::TryGet())
            if (UIControllerBasic* shop = manager->GetController(UITAG::UIEggShop)) shop->Show();
    }
    [[nodiscard]] bool MapInfoIsShow() const override {
        const UIController* manager = UIController::TryGet();
        return manager && manager->FindOpen(UITAG::UIMapInfo) != nullptr;
    }
    void MapInfoClose() override {
        if (UIMapInfo* panel = MapInfo()) panel->Close();
    }
    void MapInfoShow(AnimalObject& animal) override {
        UIMapInfo* panel = MapInfo();
        if (!panel) return;
        auto* target = animal.gameObject().GetComponent<AnimalTarget>();
        if (!target) target = animal.gameObject().AddComponent<AnimalTarget>();
        panel->Show(*target);
    }

private:
    static UIMapInfo* MapInfo() {
        UIController* manager = UIController::TryGet();
        return manager ? manager->GetController<UIMapInfo>(UITAG::UIMapInfo) : nullptr;
    }
};

} // namespace

void WireWorldToScreens(GameContext& context) { context.Fill<WorldScreensPort>(std::make_unique<WorldToScreens>()); }

} // namespace atl::game
