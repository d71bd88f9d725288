// The flying resource icons end on the main screen's counter icons.

#include "engine/core/GameObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/common/GameContext.hpp"
#include "game/effects/ResourceEffect.hpp"
#include "game/ui/UIController.hpp"
#include "game/ui/UIMain.hpp"
#include "game/wiring/WireGame.hpp"

namespace atl::game {
namespace {

// Keeps no pointer between calls: the main screen is looked up each time, so a closed or rebuilt
// one cannot leave a stale icon behind. Callers must expect null when the screen is not open or
// its icon is not set.
class EffectsToScreens final : public EffectsScreensPort {
public:
    [[nodiscard]] engine::RectTransform* CounterIcon(ResourceKind kind) const override {
        const UIController* manager = UIController::TryGet();
        auto* main = manager ? dynamic_cast<UIMain*>(manager->FindOpen(UITAG::UIMain)) : nullptr;
        if (!main) return nullptr;
        // Amber is the fallback: a kind added to ResourceKind would end on the amber icon until it
        // gets a branch here.
        const engine::Image* icon = kind == ResourceKind::Seed   ? main->SeedIcon.Get()
                                    : kind == ResourceKind::Food ? main->FoodIcon.Get()
                                                                 : main->AmberIcon.Get();
        return icon ? icon->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    }
};

} // namespace

void WireEffectsToScreens(GameContext& context) {
    context.Fill<EffectsScreensPort>(std::make_unique<EffectsToScreens>());
}

} // namespace atl::game
