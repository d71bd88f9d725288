#pragma once

namespace atl::engine {
class StateDump;
class WaitConditions;
} // namespace atl::engine

namespace atl::game {

/// Registers the screen manager's part of scripted play:
/// - the `screens` dump section: the mode, the stack (back to front: class
///   and tag) and every open screen with its visible labels and buttons
///   (and, for the map info panel, its target);
/// - the `mainScreen` section while the main screen is open: its counters as
///   the player reads them (`amber`, `food`, `seed` as numbers, `battery` as
///   shown) and its `redDots` (`mission`, `dailyBonus`, `index`, `menu`: shown);
/// - `wait-for screen NAME`: until a screen whose class (or tag) is NAME is
///   open. NAME must be one of the game's screens.
/// The section writes nothing while there is no screen manager.
void RegisterScreenScripting(engine::StateDump& dump, engine::WaitConditions& conditions);

} // namespace atl::game
