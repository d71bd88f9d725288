#pragma once

namespace atl::game {

/// Joins the screens and the island, which know nothing of each other: the
/// nest opens the egg shop, a tapped animal opens the map info panel (and
/// from it the animal's level-up panel), and the level-up panels' feeding
/// effect and removals reach the scene controller and the map builder, and
/// the flying resource icons end on the main screen's counters.
/// Call once at start-up, after the screens and the world are connected.
void ConnectScreensToWorld();

} // namespace atl::game
