#pragma once

namespace atl::json {
class JsonBuilder;
}
namespace atl::engine {
class StateDump;
}

namespace atl::game {

class PlayerController;
struct TrashData;

/// Registers the player's dump sections; they show the player controller
/// that runs and never make one:
/// - `language`: the language the texts are shown in (the player record's,
///   or the device's while there is no player controller);
/// - `player`: the player's records as the client holds them (absent while
///   there is no player controller).
void RegisterPlayerDump(engine::StateDump& dump);

/// Writes the `player` section's value: one object with the user and player
/// records, the map and its tiles, the egg, the animals, the trash, the mail
/// and the reward states, each record written by its own field list.
void WritePlayerSection(json::JsonBuilder& out, const PlayerController& player);

/// One trash entry as the dump lists it, `{trashid, clickcount}` (the client's
/// and the store's alike).
void WriteTrashEntry(json::JsonBuilder& out, const TrashData& trash);

} // namespace atl::game
