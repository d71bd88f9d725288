#pragma once

#include "records/tables/EnumMember.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace atl::game {

/// Claim state of missions, the daily bonus and the DNA rewards: None = not yet earned,
/// Available = may be claimed, Checked = claimed.
enum class RewardState : std::int32_t {
    None = 0,
    Available = 1,
    Checked = 2,
};

constexpr std::array<EnumMember<RewardState>, 3> EnumMembers(RewardState) {
    return {{
        {"None", RewardState::None},
        {"Available", RewardState::Available},
        {"Checked", RewardState::Checked},
    }};
}
constexpr std::string_view EnumTypeName(RewardState) { return "RewardState"; }

} // namespace atl::game
