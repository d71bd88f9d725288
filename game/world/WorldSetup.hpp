#pragma once

namespace atl::engine {
class Engine;
class StateDump;
class WaitConditions;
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

/// The "world" section of the state dump.
void RegisterWorldDump(engine::StateDump& dump);

/// `wait-for world NAME` of scripted play: "no-food-bubble", "food-ready" (a
/// growing tile's food can be collected), "food-ready-in SECONDS" (a growing
/// tile's food is ready within that many seconds, not yet), "robot-walking",
/// "robot-to-food" (walking to a food bubble's tile), "robot-standing",
/// "egg", "no-egg" and "animals COUNT" (at least COUNT). A bubble over one
/// tile, animal or the egg is the program's `wait-for bubble ID`.
void RegisterWorldWaitConditions(engine::WaitConditions& conditions);

} // namespace atl::game
