/*
 * Holds the reward states by value, so a copied list is independent of its source.
 */
#pragma once

#include "engine/json/Fields.hpp"
#include "records/player/PlayerRewardData.hpp"

#include <vector>

namespace atl::game {

struct RewardDataServerRespondData {
    std::vector<PlayerRewardData> playerreward;

    ATOLL_JSON_FIELDS(RewardDataServerRespondData, playerreward)
};

} // namespace atl::game
