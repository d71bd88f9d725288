/*
 * Defines the movement kinds and the name table that lets text and numbers be turned into them.
 */
#pragma once

#include "records/tables/EnumMember.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace atl::game {

/// How an animal moves on the map.
enum class AnimalMoveType : std::int32_t {
    // CSV cells may hold these numbers instead of names, so renumbering changes what existing
    // tables mean.
    Land = 0,
    Land_Immovable = 1,
    Ocean = 2,
    Ocean_Immovable = 3,
    Sky = 4,
    Sky_Immovable = 5,
    Special = 6,
};

// The argument only selects the overload; its value is ignored. A new enumerator also needs an
// entry here.
constexpr std::array<EnumMember<AnimalMoveType>, 7> EnumMembers(AnimalMoveType) {
    return {{
        {"Land", AnimalMoveType::Land},
        {"Land_Immovable", AnimalMoveType::Land_Immovable},
        {"Ocean", AnimalMoveType::Ocean},
        {"Ocean_Immovable", AnimalMoveType::Ocean_Immovable},
        {"Sky", AnimalMoveType::Sky},
        {"Sky_Immovable", AnimalMoveType::Sky_Immovable},
        {"Special", AnimalMoveType::Special},
    }};
}
constexpr std::string_view EnumTypeName(AnimalMoveType) { return "AnimalMoveType"; }

} // namespace atl::game
