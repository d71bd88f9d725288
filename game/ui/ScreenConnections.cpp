/*
 * Registers the screen templates, then fills slots of the current FlowConnections so that flow
 * code can start, open and report to screens. The lambdas capture nothing and ask for the
 * UIController at each call.
 */
#include "game/ui/ScreenConnections.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "game/flow/FlowConnections.hpp"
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
        // An unknown name and a missing manager end in the same warning; the tag is dereferenced
        // only after this test.
        if (!tag || !manager) {
            engine::Log::Warning("UIController: cannot show screen " + std::string(name));
            return;
        }
        if (UIControllerBasic* screen = manager->GetController(*tag)) screen->Show();
    };
}

} // namespace atl::game
