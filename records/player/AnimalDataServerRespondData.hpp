/*
 * Holds the animals by shared pointer, so a record taken from the list can outlive the answer
 * itself.
 */
#pragma once

#include "engine/json/Fields.hpp"
#include "records/player/AnimalData.hpp"

#include <memory>
#include <vector>

namespace atl::game {

/// All the player's animals.
struct AnimalDataServerRespondData {
    std::vector<std::shared_ptr<AnimalData>> playeranimal;

    ATOLL_JSON_FIELDS(AnimalDataServerRespondData, playeranimal)
};

} // namespace atl::game
