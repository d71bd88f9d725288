#pragma once

#include "engine/json/Fields.hpp"

#include <cstdint>

namespace atl::game {

/// One trash entry as the server reports it.
struct TrashData {
    /// Owner (not read by the client).
    std::int64_t playerid = 0;
    /// Trash kind: key of the trash table.
    std::int32_t trashid = 0;
    /// The trash lies on the map.
    bool isavailable = false;
    /// Last cleaning time (not read by the client).
    double lastclaimtime = 0;
    /// Taps already made on it.
    std::int32_t clickcount = 0;

    ATOLL_JSON_FIELDS(TrashData, playerid, trashid, isavailable, lastclaimtime, clickcount)
};

} // namespace atl::game
