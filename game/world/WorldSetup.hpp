#pragma once

namespace atl::engine {
class Engine;
} // namespace atl::engine

namespace atl::game {

/// Path of the main scene.
inline constexpr const char* kWorldScenePath = "Scenes/MainScene";

/// Registers the island's templates (grounds, decorations, animals, eggs,
/// trash, the robot, bubbles and the progress bar) from the files under
/// assets/, and the main scene's builder. Call before the flow's scenes are
/// registered so the island replaces the empty main scene.
void RegisterWorld(engine::Engine& engine);

/// Registers the island's templates only (tests and benchmarks that build
/// their own scene).
void RegisterWorldTemplates(engine::Engine& engine);

/// Builds the main scene's world objects in the scene being loaded: the
/// camera, the scene controller with its navigation surface, the map
/// builder, the markers and bubbles. Returns nothing; the scene controller
/// is found as the single instance.
void BuildWorldScene();


} // namespace atl::game
