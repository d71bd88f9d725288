#pragma once

#include "engine/json/Fields.hpp"

#include <cstdint>

namespace atl::game {

struct ServerTimeData {
    /// The server's current time in seconds since 1970-01-01 00:00 UTC.
    std::int64_t servertime = 0;

    ATOLL_JSON_FIELDS(ServerTimeData, servertime)
};

} // namespace atl::game
