/*
 * Numbers what a mission can count and pairs each number with its name, so that EnumName and
 * EnumFromName convert both ways.
 */
#pragma once

#include "records/tables/EnumMember.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace atl::game {

/// What a daily mission counts.
enum class MissionType : std::int32_t {
    None = 0,
    UseSeed = 1,
    UseFood = 2,
    MiniGame = 3,
    CollectAmber = 4,
    CollectFood = 5,
    CollectLitter = 6,
};

// A new member needs its own row and a larger array size; without the row EnumName prints its
// number and EnumFromName finds nothing.
constexpr std::array<EnumMember<MissionType>, 7> EnumMembers(MissionType) {
    return {{
        {"None", MissionType::None},
        {"UseSeed", MissionType::UseSeed},
        {"UseFood", MissionType::UseFood},
        {"MiniGame", MissionType::MiniGame},
        {"CollectAmber", MissionType::CollectAmber},
        {"CollectFood", MissionType::CollectFood},
        {"CollectLitter", MissionType::CollectLitter},
    }};
}
constexpr std::string_view EnumTypeName(MissionType) { return "MissionType"; }

} // namespace atl::game
