/*
 * Keeps the set in a function-local static; Reset assigns over it, so references from Current stay
 * valid.
 */
#include "game/ui/LevelUpConnections.hpp"

namespace atl::game {

LevelUpConnections& LevelUpConnections::Current() {
    static LevelUpConnections connections;
    return connections;
}

void LevelUpConnections::Reset() { Current() = LevelUpConnections{}; }

} // namespace atl::game
