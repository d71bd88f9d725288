/*
 * Holds the process-wide callback set and sends each sound to its slot, else to the current
 * SoundPort.
 */
#include "game/world/WorldConnections.hpp"

#include "game/common/GameContext.hpp"
#include "game/player/PlayerPorts.hpp"

namespace atl::game {

WorldConnections& WorldConnections::Current() {
    static WorldConnections connections;
    return connections;
}

// Overwrites the set in place, so references from Current() stay valid.
void WorldConnections::Reset() { Current() = WorldConnections{}; }

void WorldConnections::PlaySound(std::string_view soundEffect) {
    if (const auto& play = Current().PlaySE) {
        play(soundEffect);
    } else if (SoundPort* sound = CurrentPort<SoundPort>()) {
        sound->PlaySE(soundEffect);
    }
}

} // namespace atl::game
