/*
 * Assembles the game in one pass and then proves the result. Settings are handed to the classes
 * that keep them, scenes and templates are registered, and adapters are put into the engine's game
 * context, through which the subsystems reach each other. A single compile-time list of ports
 * drives both the final check and the fill counts, so the two cannot disagree about which ports
 * exist.
 */
#include "game/wiring/WireGame.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "game/audio/AudioController.hpp"
#include "game/common/GameContext.hpp"
#include "game/effects/ResourceEffect.hpp"
#include "game/flow/FlowPorts.hpp"
#include "game/flow/FlowScenes.hpp"
#include "game/flow/GameController.hpp"
#include "game/flow/LoadingSceneHandler.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "game/input/IslandPort.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerPorts.hpp"
#include "game/world/WorldPorts.hpp"
#include "game/tables/TableController.hpp"
#include "game/ui/APITester.hpp"
#include "game/ui/FontController.hpp"
#include "game/ui/ScreenTemplates.hpp"
#include "game/ui/ScreensPorts.hpp"
#include "game/ui/UIEventPopup.hpp"
#include "game/ui/UIPurchasePopup.hpp"
#include "game/world/WorldSetup.hpp"

namespace atl::game {

// A wiring problem does not stop the set-up halfway: the steps all run, and only the check at the
// end decides the result.
bool WireGame(engine::Engine& engine, const WiringSettings& settings, std::vector<std::string>* problems) {
    LoadingSceneHandler::SetDeveloperSignIn(settings.developerSignIn);
    GameController::EditorAcount = settings.developerAccount;
    if (!settings.depositAddress.empty()) UIPurchasePopup::SetDepositAddress(settings.depositAddress);

    // The island first: the flow registers an empty main scene only when none is there.
    RegisterWorld(engine);
    RegisterFlowScenes(engine);
    RegisterScreenTemplates(engine.resources());
    RegisterAPITesterScene(engine, settings.testAccount);
    if (!settings.eventUrl.empty()) UIEventPopup::SetCampaignPage(engine.resources(), settings.eventUrl);
    // The context belongs to this engine, so the ports filled below serve this engine's game.
    GameContext& context = GameContext::Of(engine);
    WireInputToIsland(context);
    WireMainSceneInput(engine);
    WireFlowToWorld(context);
    WireFlowToScreens(context);
    WirePlayerToWorld(context);
    WirePlayerToScreens(context);
    WirePlayerToFlow(context);
    WireWorldToEffects(context);
    WireWorldToInput(context);
    WireWorldToScreens(context);
    WireSoundToAudio(context);
    WireScreensToWorld(context);
    WireScreensToInput(context);
    WireEffectsToScreens(context);
    RegisterEffectTemplates(engine.resources());

    WireCrossSceneManagers(engine, settings);
    if (settings.checkResources) WireResourceCheckAtStart(engine);
    // Has to come last, because a port filled after the check would be reported as a problem.
    return CheckWiring(context, problems);
}

namespace {

// An empty type that only carries port types, so that a function taking it can deduce the whole
// pack from one argument. A new port must be added to the list below, or it is neither checked nor
// counted.
template <class... Ps>
struct PortList {};

/// Every port of the game: what CheckWiring checks and the dump counts.
using GamePorts = PortList<IslandPort, FlowManagersPort, FlowWorldPort, FlowScreensPort, PlayerWorldPort,
                           PlayerScreensPort, PlayerFlowPort, SoundPort, WorldEffectsPort, WorldInputPort,
                           WorldScreensPort, ScreensWorldPort, ScreensInputPort, EffectsScreensPort>;

template <class... Ps>
std::vector<std::string> Problems(const GameContext& context, PortList<Ps...>) {
    return context.PortProblems<Ps...>();
}

template <class... Ps>
std::vector<std::pair<std::string, int>> Fills(const GameContext& context, PortList<Ps...>) {
    // Expands to one name and count pair per port, in the order of the list.
    return {{TypeName<Ps>(), context.FillCount<Ps>()}...};
}

} // namespace

std::vector<std::pair<std::string, int>> PortFills(const GameContext& context) { return Fills(context, GamePorts{}); }

bool CheckWiring(const GameContext& context, std::vector<std::string>* problems) {
    const std::vector<std::string> found = Problems(context, GamePorts{});
    for (const std::string& problem : found) engine::Log::Error("atoll: the game is wired wrong: " + problem);
    // Replaces what the caller's vector held, so after a good check it is empty.
    if (problems) *problems = found;
    return found.empty();
}

} // namespace atl::game
