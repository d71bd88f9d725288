/*
 * Creates the process-wide callback set on first use and empties it by assignment.
 */
#include "game/player/PlayerConnections.hpp"

namespace atl::game {

PlayerConnections& PlayerConnections::Current() {
    static PlayerConnections connections;
    return connections;
}

void PlayerConnections::Reset() { Current() = PlayerConnections{}; }

} // namespace atl::game
