#pragma once

#include "records/gateway/ServerRespond.hpp"
#include "records/player/TilsDataServerRespondData.hpp"

#include <optional>

namespace atl::game {

/// Answer of GetPlayerTile: all the player's tiles.
struct TileDataServerRespond : ServerRespond {
    std::optional<TilsDataServerRespondData> data;

    ATOLL_JSON_FIELDS_EXTEND(TileDataServerRespond, ServerRespond, data)
};

} // namespace atl::game
