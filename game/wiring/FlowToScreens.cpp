// The state machine starts the screens when play begins: the screen
// manager of the main scene, its general result handler, the first screens.

#include "engine/core/Log.hpp"
#include "game/common/GameContext.hpp"
#include "game/flow/FlowPorts.hpp"
#include "game/ui/UIController.hpp"
#include "game/wiring/WireGame.hpp"

namespace atl::game {
namespace {

class FlowToScreens final : public FlowScreensPort {
public:
    void UIInit() override {
        // The main scene's screen manager, made in it as play begins.
        if (UIController* manager = UIController::CreateInActiveScene()) manager->Init();
    }
    void GeneralErrorHandle(const std::string& result) override {
        if (UIController* manager = UIController::TryGet()) manager->GeneralErrorHandle(result);
    }
    void ShowScreen(std::string_view name) override {
        const auto tag = EnumFromName<UITAG>(name);
        UIController* manager = UIController::TryGet();
        if (!tag || !manager) {
            engine::Log::Warning("UIController: cannot show screen " + std::string(name));
            return;
        }
        if (UIControllerBasic* screen = manager->GetController(*tag)) screen->Show();
    }
};

} // namespace

void WireFlowToScreens(GameContext& context) { context.Fill<FlowScreensPort>(std::make_unique<FlowToScreens>()); }

} // namespace atl::game
