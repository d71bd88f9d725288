#pragma once

#include "records/gateway/ServerRespond.hpp"
#include "records/player/PlayerDataServerRespondData.hpp"

#include <optional>

namespace atl::game {

/// Answer of the requests that return the player record and the records an action touched.
struct PlayerDataServerRespond : ServerRespond {
    std::optional<PlayerDataServerRespondData> data;

    ATOLL_JSON_FIELDS_EXTEND(PlayerDataServerRespond, ServerRespond, data)
};

} // namespace atl::game
