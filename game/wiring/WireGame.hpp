#pragma once

#include <string>
#include <utility>
#include <vector>

namespace atl::engine {
class Engine;
}

namespace atl::game {

class GameContext;

/// What the program's settings decide about the game's parts.
struct WiringSettings {
    /// Why no game server can be reached, or empty. With a reason the gateway
    /// stays uninitialised (every request answers "not initialised" at once)
    /// and the loading scene says that no game server is configured.
    std::string noGameServer;
    /// Offer the developer sign-in, and the account it logs in with.
    bool developerSignIn = false;
    std::string developerAccount;
    /// The deposit address of the purchase pop-up; empty: none.
    std::string depositAddress;
    /// The event pop-up's campaign page; empty: the built-in one.
    std::string eventUrl;
    /// The API tester's test account, the name the sign-in service knows it by.
    std::string testAccount;
    /// Check the shipped art against the design tables as the main scene
    /// loads (ResourceChecker; the program turns it on in debug builds).
    bool checkResources = false;
};

/// True in a build with assertions (the debug build): what `checkResources`
/// is in the game.
#ifdef NDEBUG
inline constexpr bool kDebugBuild = false;
#else
inline constexpr bool kDebugBuild = true;
#endif

/// The composition root of the game: registers the scenes and templates,
/// has the managers made where the game first needs them (and again after a
/// restart: WireCrossSceneManagers; the main scene's own as it loads), and
/// joins the subsystems by filling every port of the engine's game context. Then checks that every port is
/// filled exactly once; false, with the problems in `problems` (and logged),
/// when one is not. Call once per engine, before its first scene loads.
bool WireGame(engine::Engine& engine, const WiringSettings& settings, std::vector<std::string>* problems = nullptr);

/// The check WireGame ends with: every port of the game filled exactly once.
/// False, with one line per port that is not (also logged), otherwise true.
bool CheckWiring(const GameContext& context, std::vector<std::string>* problems = nullptr);

/// Every port of the game by name, with how often it was filled (1 in a
/// game wired right, before and after any restart).
[[nodiscard]] std::vector<std::pair<std::string, int>> PortFills(const GameContext& context);

/// Makes the managers that live across scenes where they are missing, each
/// when the game first needs it: the game controller and the gateway as the
/// loading scene loads, the tables and the player when the server accepts
/// the login (FlowManagersPort), the fonts and the audio as the main scene
/// loads. A restart destroyed them; the next loading scene and login make a
/// new set, so the new game starts afresh (FlowToManagers.cpp).
void WireCrossSceneManagers(engine::Engine& engine, const WiringSettings& settings);
/// The loading scene's: the game controller (with `settings`) and the gateway.
void MakeLoadingManagers(GameContext& context, const WiringSettings& settings);
/// A signed-in player's: the tables, then the player controller.
void MakePlayerManagers(GameContext& context);
/// The API tester's: the gateway and the tables it fills.
void MakeAPITesterManagers(GameContext& context);

/// Runs ResourceChecker.CheckSkin once the main scene is in and the tables
/// are loaded, on the main loop, with its lines in the log; then removes it.
void WireResourceCheckAtStart(engine::Engine& engine);

// ---- the pieces, one file per pair of subsystems (`<Needs>To<Gives>.cpp`) ----
// Each fills the ports one subsystem declares with adapters over the other's
// managers. WireGame calls them all; a test calls the one it checks.

/// IslandPort: what the island's click receiver asks of the map, the
/// screens and the player.
void WireInputToIsland(GameContext& context);
/// Every load of the main scene gets its camera control, the island's click
/// receiver (on IslandPort) and the camera's areas kept around the tiles
/// (SetUpIslandInput).
void WireMainSceneInput(engine::Engine& engine);
/// What the main scene gets at its load (WireMainSceneInput's hook; tests).
void SetUpIslandInput();

/// FlowWorldPort: the scene controller builds the island.
void WireFlowToWorld(GameContext& context);
/// FlowScreensPort: the screen manager and the first screens.
void WireFlowToScreens(GameContext& context);
/// PlayerWorldPort: the scene controller and the map builder.
void WirePlayerToWorld(GameContext& context);
/// PlayerScreensPort: the screen manager's refreshes.
void WirePlayerToScreens(GameContext& context);
/// PlayerFlowPort: whether the state machine is in play.
void WirePlayerToFlow(GameContext& context);
/// WorldEffectsPort: the flying icons (ResourceEffect), the pop-in motion.
void WireWorldToEffects(GameContext& context);
/// WorldInputPort: the camera control.
void WireWorldToInput(GameContext& context);
/// WorldScreensPort: the egg shop and the map info panel.
void WireWorldToScreens(GameContext& context);
/// ScreensWorldPort: the tile-move marker, the level-up panels' effect and removals.
void WireScreensToWorld(GameContext& context);
/// ScreensInputPort: the camera control held still during a tile move.
void WireScreensToInput(GameContext& context);
/// EffectsScreensPort: the main screen's counter icons.
void WireEffectsToScreens(GameContext& context);
/// SoundPort: the audio controller.
void WireSoundToAudio(GameContext& context);

} // namespace atl::game
