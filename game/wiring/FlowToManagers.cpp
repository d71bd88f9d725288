// Where the managers that live across scenes are made: each when the game
// first needs it, and again after a restart destroyed it.
//   the loading scene loads:      game controller, gateway
//   the server accepts the login: tables, player (FlowManagersPort)
//   the main scene loads:         fonts, audio
//   the API tester's scene loads: gateway, tables
// The restart scene destroys the fonts, the player, the gateway and the
// tables (the fonts through FlowManagersPort); the game controller destroys
// itself on the way there. The audio stays, with the player's switches.

#include "engine/core/Engine.hpp"
#include "engine/core/Scene.hpp"
#include "game/audio/AudioController.hpp"
#include "game/common/GameContext.hpp"
#include "game/flow/FlowPorts.hpp"
#include "game/flow/FlowScenes.hpp"
#include "game/flow/GameController.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "game/player/PlayerController.hpp"
#include "game/tables/TableController.hpp"
#include "game/ui/APITester.hpp"
#include "game/ui/FontController.hpp"
#include "game/wiring/WireGame.hpp"

namespace atl::game {
namespace {

class FlowToManagers final : public FlowManagersPort {
public:
    explicit FlowToManagers(GameContext& context) : context_(context) {}
    void MakePlayerManagers() override { game::MakePlayerManagers(context_); }
    void DestroyFonts() override {
        if (FontController* fonts = context_.TryGet<FontController>()) engine::Destroy(&fonts->gameObject());
    }

private:
    GameContext& context_;
};

} // namespace

void MakeLoadingManagers(GameContext& context, const WiringSettings& settings) {
    if (!context.TryGet<GameController>()) context.MakeCrossScene<GameController>().NoGameServer = settings.noGameServer;
    context.MakeCrossScene<RTDBConnection>();
}

void MakePlayerManagers(GameContext& context) {
    // The player controller hands the tables its language as it wakes.
    context.MakeCrossScene<TableController>();
    context.MakeCrossScene<PlayerController>();
}

void MakeAPITesterManagers(GameContext& context) {
    context.MakeCrossScene<RTDBConnection>();
    context.MakeCrossScene<TableController>();
}

void WireCrossSceneManagers(engine::Engine& engine, const WiringSettings& settings) {
    GameContext& context = GameContext::Of(engine);
    context.Fill<FlowManagersPort>(std::make_unique<FlowToManagers>(context));
    engine.AddSceneLoadedHook([&context, settings](engine::Scene& scene) {
        if (scene.path() == kLoadingScenePath) MakeLoadingManagers(context, settings);
        if (scene.path() == APITester::kScenePath) MakeAPITesterManagers(context);
        if (scene.path() == kMainScenePath) {
            context.MakeCrossScene<FontController>();
            // The island's music: the controller starts the theme when it wakes.
            context.MakeCrossScene<AudioController>();
        }
    });
}

} // namespace atl::game
