/*
 * Adds an optional trash payload to the common server answer, so an absent payload differs from an
 * empty one.
 */
#pragma once

#include "records/gateway/ServerRespond.hpp"
#include "records/player/TrashDataServerRespondData.hpp"

#include <optional>

namespace atl::game {

/// Answer of RefreshTrash and ClaimTrash.
struct TrashDataServerRespond : ServerRespond {
    std::optional<TrashDataServerRespondData> data;

    ATOLL_JSON_FIELDS_EXTEND(TrashDataServerRespond, ServerRespond, data)
};

} // namespace atl::game
