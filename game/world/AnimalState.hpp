/*
 * Lists what an animal can be doing and gives each state a text; a value outside the enum also
 * yields "None".
 */
#pragma once

#include <cstdint>

namespace atl::game {

enum class AnimalState : std::int32_t { None = 0, Idle = 1, Move = 2, ClickReaction = 3 };

[[nodiscard]] inline const char* AnimalStateName(AnimalState state) {
    switch (state) {
    case AnimalState::Idle: return "Idle";
    case AnimalState::Move: return "Move";
    case AnimalState::ClickReaction: return "ClickReaction";
    case AnimalState::None: break;
    }
    return "None";
}

} // namespace atl::game
