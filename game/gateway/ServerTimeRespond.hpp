/*
 * Adds the optional server time to the shared envelope, so one read yields both verdict and time.
 */
#pragma once

#include "game/gateway/ServerRespond.hpp"
#include "game/gateway/ServerTimeData.hpp"

#include <optional>

namespace atl::game {

/// Answer of GetServerTime.
struct ServerTimeRespond : ServerRespond {
    std::optional<ServerTimeData> data;

    ATOLL_JSON_FIELDS_EXTEND(ServerTimeRespond, ServerRespond, data)
};

} // namespace atl::game
