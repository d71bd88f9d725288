#pragma once

#include "records/gateway/ServerRespond.hpp"
#include "records/player/AnimalDataServerRespondData.hpp"

#include <optional>

namespace atl::game {

/// Answer of GetPlayerAnimal: all the player's animals.
struct AnimalDataServerRespond : ServerRespond {
    std::optional<AnimalDataServerRespondData> data;

    ATOLL_JSON_FIELDS_EXTEND(AnimalDataServerRespond, ServerRespond, data)
};

} // namespace atl::game
