// The player controller has the screens refresh after an answer.

#include "game/common/GameContext.hpp"
#include "game/player/PlayerPorts.hpp"
#include "game/ui/UIController.hpp"
#include "game/wiring/WireGame.hpp"

namespace atl::game {
namespace {

class PlayerToScreens final : public PlayerScreensPort {
public:
    void UpdateCurrentUI() override {
        if (UIController* manager = UIController::TryGet()) manager->UpdateCurrentUI();
    }
    void UpdatePage(std::string_view name) override {
        const auto tag = EnumFromName<UITAG>(name);
        UIController* manager = UIController::TryGet();
        if (!tag || !manager) return;
        // Only a screen that was loaded has a page to refresh.
        if (UIControllerBasic* screen = manager->FindLoaded(*tag)) screen->UpdatePage();
    }
};

} // namespace

void WirePlayerToScreens(GameContext& context) {
    context.Fill<PlayerScreensPort>(std::make_unique<PlayerToScreens>());
}

} // namespace atl::game
