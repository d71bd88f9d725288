#pragma once

#include "game/gateway/ServerRespond.hpp"
#include "game/player/TilsDataServerRespondData.hpp"

#include <optional>

namespace atl::game {

/// Answer of GetPlayerTile: all the player's tiles.
struct TileDataServerRespond : ServerRespond {
    std::optional<TilsDataServerRespondData> data;

    ATOLL_JSON_FIELDS_EXTEND(TileDataServerRespond, ServerRespond, data)
};

} // namespace atl::game
