#pragma once

namespace atl::engine {
class StateDump;
class WaitConditions;
} // namespace atl::engine

namespace atl::game {

/// Registers the flow's dump sections:
/// - `gameState`: the state machine's state by name ("None" while there is
///   no state machine; it never makes one);
/// - `prefs`: the stored preferences the game uses, those that are set.
void RegisterFlowDump(engine::StateDump& dump);

/// Registers `wait-for state NAME`: until the state machine is in state NAME;
/// `wait-for scene PATH`: until the active scene is PATH (one of the flow's
/// three: the loading scene, the restart scene, the main scene).
void RegisterFlowWaits(engine::WaitConditions& conditions);

} // namespace atl::game
