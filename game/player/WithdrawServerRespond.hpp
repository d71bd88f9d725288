/*
 * Extends ServerRespond with an optional withdrawal payload; it starts empty, so test data before
 * reading what is inside.
 */
#pragma once

#include "game/gateway/ServerRespond.hpp"
#include "game/player/WithdrawServerRespondData.hpp"

#include <optional>

namespace atl::game {

/// Answer of WithdrawKRVFromAmber.
struct WithdrawServerRespond : ServerRespond {
    std::optional<WithdrawServerRespondData> data;

    ATOLL_JSON_FIELDS_EXTEND(WithdrawServerRespond, ServerRespond, data)
};

} // namespace atl::game
