#pragma once

namespace atl::game {

/// The navigation area kinds of the island: what a tile's ground is to the
/// agents that walk or swim it (`engine::NavShape::SetArea`, area masks).
namespace IslandArea {
inline constexpr int kLand = 0;
/// Shallow water: swimmers and the robot may cross it, walkers may not.
inline constexpr int kWater = 1;
} // namespace IslandArea

} // namespace atl::game
