#pragma once

namespace atl::engine {
class Engine;
}

namespace atl::game {

/// The loading scene's path, the first scene of the game.
inline constexpr const char* kLoadingScenePath = "Scenes/LoadingScene";
/// The main scene's path, loaded by the flow once the data is in.
inline constexpr const char* kMainScenePath = "Scenes/MainScene";
/// The restart scene's path: between a deleted account and the loading scene.
inline constexpr const char* kRestartScenePath = "Scenes/Restart";

/// Registers "Scenes/LoadingScene", "Scenes/Restart" and, until the world and
/// its screens register their own, a minimal "Scenes/MainScene" (one empty
/// root object), so the flow can reach play.
void RegisterFlowScenes(engine::Engine& engine);

} // namespace atl::game
