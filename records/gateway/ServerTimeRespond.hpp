/*
 * Adds the server's clock reading to the common verdict, as an optional that starts out empty.
 */
#pragma once

#include "records/gateway/ServerRespond.hpp"
#include "records/gateway/ServerTimeData.hpp"

#include <optional>

namespace atl::game {

/// Answer of GetServerTime.
struct ServerTimeRespond : ServerRespond {
    std::optional<ServerTimeData> data;

    ATOLL_JSON_FIELDS_EXTEND(ServerTimeRespond, ServerRespond, data)
};

} // namespace atl::game
