#pragma once

namespace atl::engine {
class Engine;
}

namespace atl::app {

/// The scene `atoll --demo engine` opens instead of the loading scene: a small
/// island with a pond, skeleton animals idling and walking it, a dolphin
/// swimming the pond, and every animal tappable.
inline constexpr const char* kEngineDemoScenePath = "Scenes/EngineDemo";

/// Registers the demo scene (and the physics system its colliders need) and
/// the dump's `demo` section, written while the scene is open.
void RegisterEngineDemo(engine::Engine& engine);

} // namespace atl::app
