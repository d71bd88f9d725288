#pragma once

#include "records/tables/EnumMember.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace atl::game {

/// The kind of every reward and offer; the member names are also the names of the reward
/// icon resources.
enum class RewardType : std::int32_t {
    None = 0,
    Item = 1,
    Amber = 2,
    Food = 3,
    Seed = 4,
    Battery = 5,
};

constexpr std::array<EnumMember<RewardType>, 6> EnumMembers(RewardType) {
    return {{
        {"None", RewardType::None},
        {"Item", RewardType::Item},
        {"Amber", RewardType::Amber},
        {"Food", RewardType::Food},
        {"Seed", RewardType::Seed},
        {"Battery", RewardType::Battery},
    }};
}
constexpr std::string_view EnumTypeName(RewardType) { return "RewardType"; }

} // namespace atl::game
