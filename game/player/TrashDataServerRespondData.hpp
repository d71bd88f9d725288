/*
 * Carries trash entries by value and the player record by shared pointer, which is null until
 * something sets it.
 */
#pragma once

#include "engine/json/Fields.hpp"
#include "game/player/PlayerData.hpp"
#include "game/player/TrashData.hpp"

#include <memory>
#include <vector>

namespace atl::game {

struct TrashDataServerRespondData {
    std::vector<TrashData> playertrash;
    std::shared_ptr<PlayerData> playerinfo;

    ATOLL_JSON_FIELDS(TrashDataServerRespondData, playertrash, playerinfo)
};

} // namespace atl::game
