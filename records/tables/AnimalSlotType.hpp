#pragma once

#include "records/tables/EnumMember.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace atl::game {

/// The body slots of DNA parts; the member names are the folder part of skin names
/// ("Head/...").
enum class AnimalSlotType : std::int32_t {
    NONE = 0,
    Body = 1,
    Foot = 2,
    Head = 3,
    Horn = 4,
    Face = 5,
    Hand = 6,
    Wing = 7,
    Fin = 8,
    Tail = 9,
};

constexpr std::array<EnumMember<AnimalSlotType>, 10> EnumMembers(AnimalSlotType) {
    return {{
        {"NONE", AnimalSlotType::NONE},
        {"Body", AnimalSlotType::Body},
        {"Foot", AnimalSlotType::Foot},
        {"Head", AnimalSlotType::Head},
        {"Horn", AnimalSlotType::Horn},
        {"Face", AnimalSlotType::Face},
        {"Hand", AnimalSlotType::Hand},
        {"Wing", AnimalSlotType::Wing},
        {"Fin", AnimalSlotType::Fin},
        {"Tail", AnimalSlotType::Tail},
    }};
}
constexpr std::string_view EnumTypeName(AnimalSlotType) { return "AnimalSlotType"; }

} // namespace atl::game
