/*
 * Carries a list of shared tile records as one JSON payload, whose only declared field is
 * `playertile`.
 */
#pragma once

#include "engine/json/Fields.hpp"
#include "records/player/TileData.hpp"

#include <memory>
#include <vector>

namespace atl::game {

/// All the player's tiles.
struct TilsDataServerRespondData {
    std::vector<std::shared_ptr<TileData>> playertile;

    ATOLL_JSON_FIELDS(TilsDataServerRespondData, playertile)
};

} // namespace atl::game
