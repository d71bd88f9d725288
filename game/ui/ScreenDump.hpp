#pragma once

namespace atl::engine {
class StateDump;
class WaitConditions;
} // namespace atl::engine

namespace atl::game {

/// Registers the screen manager's dump sections; they write nothing while
/// there is no screen manager:
/// - `screens`: the mode, the stack (back to front: class and tag) and every
///   open screen with its visible labels and buttons (and, for the map info
///   panel, its target);
/// - `mainScreen` while the main screen is open: its counters as the player
///   reads them (`amber`, `food`, `seed` as numbers, `battery` as shown) and
///   its `redDots` (`mission`, `dailyBonus`, `index`, `menu`: shown).
void RegisterScreenDump(engine::StateDump& dump);

/// Registers `wait-for screen NAME`: until a screen whose class (or tag) is
/// NAME is open. NAME must be one of the game's screens.
void RegisterScreenWaits(engine::WaitConditions& conditions);

} // namespace atl::game
