#pragma once

#include "engine/json/Fields.hpp"
#include "records/player/AnimalData.hpp"
#include "records/player/EggData.hpp"
#include "records/player/GameUserData.hpp"
#include "records/player/PlayerData.hpp"
#include "records/player/TileData.hpp"

#include <memory>

namespace atl::game {

/// The records an answer carries; each is absent (null) when the answer
/// does not hold it. Held by pointer so the controller can keep them as they
/// are.
struct PlayerDataServerRespondData {
    std::shared_ptr<GameUserData> gameuser;
    std::shared_ptr<PlayerData> playerinfo;
    /// The tile the action touched.
    std::shared_ptr<TileData> playertile;
    std::shared_ptr<EggData> playeregg;
    /// The animal the action touched.
    std::shared_ptr<AnimalData> playeranimal;

    ATOLL_JSON_FIELDS(PlayerDataServerRespondData, gameuser, playerinfo, playertile, playeregg, playeranimal)
};

} // namespace atl::game
