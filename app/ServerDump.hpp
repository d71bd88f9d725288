#pragma once

namespace atl::engine {
class StateDump;
}
namespace atl::server {
class GameService;
}

namespace atl::app {

/// Registers the dump's `server` section: the signed-in player's records as
/// the embedded server's store holds them at the moment of the dump, read in
/// one read transaction of the store (safe beside the server's workers; it
/// sees whole calls only). The keys are the `player` section's where they mean
/// the same, so a scenario can hold the client against the store:
/// `uid`, `user`, `record`, `state` (the server's own day counters), `map`
/// (`tiles`), `egg`, `animals`, `trash` (the kinds lying on the island:
/// `{trashid, clickcount}`), `mail`, `rewards` (`unlock`, `rank`). Tiles and
/// animals are in the order of their ids as numbers (the order the client
/// keeps them in: a new one gets a higher id and is appended). The section
/// is absent before the game knows who signed in; `record` is null while the
/// store has no such player, and a store that cannot be read writes
/// `{"uid", "error"}`. `game` must outlive the registration: unregister
/// ("server") before the embedded server stops.
void RegisterServerDump(engine::StateDump& dump, server::GameService& game);

} // namespace atl::app
