/*
 * Holds the process-wide set of callbacks, made on the first call to Current.
 */
#include "game/world/WorldConnections.hpp"

#include "game/player/PlayerConnections.hpp"

namespace atl::game {

WorldConnections& WorldConnections::Current() {
    static WorldConnections connections;
    return connections;
}

// Assigns over the same object, so references taken from Current earlier stay valid and see empty
// slots.
void WorldConnections::Reset() { Current() = WorldConnections{}; }

void WorldConnections::PlaySound(std::string_view soundEffect) {
    // The fallback is tried only when this slot is empty; with both empty the sound is dropped.
    if (const auto& play = Current().PlaySE) {
        play(soundEffect);
    } else if (const auto& fallback = PlayerConnections::Current().PlaySE) {
        fallback(soundEffect);
    }
}

} // namespace atl::game
