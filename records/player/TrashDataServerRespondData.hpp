/*
 * Pairs trash entries held by value with a shared player record, whose pointer is null until
 * something sets it.
 */
#pragma once

#include "engine/json/Fields.hpp"
#include "records/player/PlayerData.hpp"
#include "records/player/TrashData.hpp"

#include <memory>
#include <vector>

namespace atl::game {

struct TrashDataServerRespondData {
    std::vector<TrashData> playertrash;
    std::shared_ptr<PlayerData> playerinfo;

    ATOLL_JSON_FIELDS(TrashDataServerRespondData, playertrash, playerinfo)
};

} // namespace atl::game
