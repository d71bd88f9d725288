#pragma once

namespace atl::engine {
class StateDump;
class WaitConditions;
} // namespace atl::engine

namespace atl::game {

/// Registers the `world` dump section: every tile, animal, the egg, trash
/// and the robot as the island shows them, the nest's cell and the bubble
/// and navigation counters; absent without the island's scene controller
/// (it never makes one).
void RegisterWorldDump(engine::StateDump& dump);

/// Registers `wait-for world NAME` of scripted play: "no-food-bubble",
/// "food-ready" (a growing tile's food can be collected), "food-ready-in
/// SECONDS" (a growing tile's food is ready within that many seconds, not
/// yet), "robot-walking", "robot-to-food" (walking to a food bubble's tile),
/// "robot-standing", "egg", "no-egg" and "animals COUNT" (at least COUNT). A
/// bubble over one tile, animal or the egg is the program's `wait-for bubble ID`.
void RegisterWorldWaits(engine::WaitConditions& conditions);

} // namespace atl::game
