#pragma once

#include "engine/json/Fields.hpp"
#include "records/tables/RewardState.hpp"

#include <cstdint>

namespace atl::game {

/// The state of one DNA unlock reward or rank reward.
struct PlayerRewardData {
    std::int32_t rewardid = 0;
    RewardState rewardstate = RewardState::None;

    ATOLL_JSON_FIELDS(PlayerRewardData, rewardid, rewardstate)

    bool operator==(const PlayerRewardData&) const = default;
};

} // namespace atl::game
