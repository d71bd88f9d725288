#include "game/ui/ScreenConnections.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "game/flow/FlowConnections.hpp"
#include "game/player/PlayerConnections.hpp"
#include "game/ui/FontController.hpp"
#include "game/ui/ScreenTemplates.hpp"
#include "game/ui/UIController.hpp"

namespace atl::game {

void ConnectScreens(engine::Engine& engine) {
    RegisterScreenTemplates(engine.resources());

    FlowConnections& flow = FlowConnections::Current();
    flow.UIInit = [] {
        if (UIController* manager = UIController::CreateInActiveScene()) manager->Init();
    };
    flow.GeneralErrorHandle = [](const std::string& result) {
        if (UIController* manager = UIController::TryGet()) manager->GeneralErrorHandle(result);
    };
    flow.ShowScreen = [](std::string_view name) {
        const auto tag = EnumFromName<UITAG>(name);
        UIController* manager = UIController::TryGet();
        if (!tag || !manager) {
            engine::Log::Warning("UIController: cannot show screen " + std::string(name));
            return;
        }
        if (UIControllerBasic* screen = manager->GetController(*tag)) screen->Show();
    };

    PlayerConnections& player = PlayerConnections::Current();
    player.UpdateCurrentUI = [] {
        if (UIController* manager = UIController::TryGet()) manager->UpdateCurrentUI();
    };
    player.UpdatePage = [](std::string_view name) {
        const auto tag = EnumFromName<UITAG>(name);
        UIController* manager = UIController::TryGet();
        if (!tag || !manager) return;
        // Only a screen that was loaded has a page to refresh.
        if (UIControllerBasic* screen = manager->FindLoaded(*tag)) screen->UpdatePage();
    };
}

} // namespace atl::game
