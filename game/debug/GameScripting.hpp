#pragma once

namespace atl::json {
class JsonBuilder;
}
namespace atl::engine {
class StateDump;
class WaitConditions;
} // namespace atl::engine

namespace atl::game {

class PlayerController;

/// Registers the game's dump sections and wait conditions:
/// - `gameState`: the state machine's state by name ("None" while there is
///   no state machine);
/// - `language`: the language the texts are shown in (the player record's,
///   or the device's while there is no player controller);
/// - `player`: the player's records as the client holds them (absent while
///   there is no player controller);
/// - `gateway`: the calls sent per server function (`sent`) and whether an
///   answer is still to be handed on (`waiting`); absent without a gateway;
/// - `prefs`: the stored preferences the game uses, those that are set;
/// - `wait-for state NAME`: until the state machine is in state NAME;
/// - `wait-for answered FUNCTION[:N]`: until FUNCTION has been sent (N times)
///   and every answer awaited has been handed to its callback; `*`: until no
///   answer is awaited.
/// The sections never create a manager: they show what exists.
void RegisterGameScripting(engine::StateDump& dump, engine::WaitConditions& conditions);

/// Writes the `player` section's value: one object with the user and player
/// records, the map and its tiles, the egg, the animals, the trash, the mail
/// and the reward states, each written by its record's own JSON writer.
void WritePlayerSection(json::JsonBuilder& out, const PlayerController& player);

} // namespace atl::game
